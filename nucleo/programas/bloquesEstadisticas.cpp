#include "familiasBloques.h"
#include "soloLaboratorio.h"

using namespace Qt::StringLiterals;

// Counters at the end of a cable of pieces. What they count is the
// Laboratorio runner's business; here they take their place in the palette.

namespace {

PinBloque piezas()
{
    return {u"piezas"_s, u"Piezas"_s, u"agentes"_s, true};
}

DefBloque estadistica(const QString &tipo, const QString &nombre)
{
    DefBloque def;
    def.tipo = tipo;
    def.nombre = nombre;
    def.categoria = u"Estadísticas"_s;
    def.soloSimulacion = true;
    def.entradas = {piezas()};
    def.evaluar = soloLaboratorio;
    def.alLlegarAgente = [](ContextoSimulacion &, const QString &, const Agente &, QMap<QString, QVariant> &) {};
    return def;
}

DefBloque horaTerminaOrden()
{
    DefBloque def = estadistica(u"horaTerminaOrden"_s, u"Hora en que termina la orden"_s);
    def.entradas.append({u"orden"_s, u"Orden"_s, u"renglon:scada.orden"_s, false});
    def.alIniciar = [](ContextoSimulacion &, QMap<QString, QVariant> &) {};
    return def;
}

} // namespace

void agregarBloquesEstadisticas(QList<DefBloque> &catalogo)
{
    catalogo.append(estadistica(u"piezasBuenas"_s, u"Piezas buenas"_s));
    catalogo.append(estadistica(u"rechazosEstacion"_s, u"Rechazos por estación"_s));
    catalogo.append(horaTerminaOrden());
}
