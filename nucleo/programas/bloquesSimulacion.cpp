#include "familiasBloques.h"
#include "soloLaboratorio.h"

#include <QVariantList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

ResultadoBloque soloLaboratorio(ContextoBloque &)
{
    ResultadoBloque r;
    r.error = u"Este bloque solo funciona en el Laboratorio"_s;
    return r;
}

void agregarBloquesSimulacion(QList<DefBloque> &catalogo)
{
    DefBloque def;
    def.tipo = u"generadorPiezas"_s;
    def.nombre = u"Generador de piezas"_s;
    def.categoria = u"Simulación"_s;
    def.soloSimulacion = true;
    def.salidas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, false}};
    const QVariantList tablas{QVariantMap{{u"valor"_s, u"scada.estacion"_s}, {u"texto"_s, u"estacion"_s}}};
    def.params = {{u"tabla"_s, u"Tabla"_s, u"opcion"_s, QString(), tablas},
                  {u"estacion"_s, u"Estación"_s, u"renglon"_s, u"tabla"_s, QVariant()},
                  {u"cada"_s, u"Una pieza cada (s)"_s, u"numero"_s, QString(), 90},
                  {u"variacion"_s, u"Variación ± (s)"_s, u"numero"_s, QString(), 0},
                  {u"rechazos"_s, u"Rechazos (%)"_s, u"numero"_s, QString(), 3}};
    def.evaluar = soloLaboratorio;
    // The Laboratorio's runner gives the generator its start.
    def.alIniciar = [](ContextoSimulacion &, QMap<QString, QVariant> &) {};
    catalogo.append(def);
}
