#include "familiasBloques.h"
#include "soloLaboratorio.h"

#include <QVariantList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

QVariantMap filas(int n)
{
    return {{u"valor"_s, n}, {u"texto"_s, u"%1 filas"_s.arg(n)}};
}

} // namespace

void agregarBloquesVer(QList<DefBloque> &catalogo)
{
    DefBloque def;
    def.tipo = u"vistaTabla"_s;
    def.nombre = u"Vista de tabla"_s;
    def.categoria = u"Ver"_s;
    def.soloSimulacion = true;
    def.entradas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, true}};
    def.salidas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, false}};
    def.params = {{u"filas"_s, u"Filas a la vista"_s, u"opcion"_s, QString(), QVariantList{filas(3), filas(5), filas(7)}}};
    def.evaluar = soloLaboratorio;
    // The Laboratorio's runner keeps the history of the pieces that arrive.
    def.alLlegarAgente = [](ContextoSimulacion &, const QString &, const Agente &, QMap<QString, QVariant> &) {};
    catalogo.append(def);
}
