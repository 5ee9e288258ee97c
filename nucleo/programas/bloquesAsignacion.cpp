/*
 * Defines three block kinds and adds them to the catalogue. Each builder describes its pins or
 * parameters and attaches an evaluator, which looks up its inputs by the same ids, so an id must
 * change in both places. Assignments leave the first kind as one-element lists and are joined into
 * a single list by the TV block.
 */
#include "familiasBloques.h"

#include <QVariantList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

// Assignments, the TV block and the request policy. The last two leave their
// results under keys without a pin, which only the evaluation reads.

namespace {

// An unconnected input and a value of another kind both give an empty row. Its empty table name
// then fails the check in evaluarAsignacion, so callers need no separate test.
Renglon primerRenglon(const ContextoBloque &c, const QString &entrada)
{
    const QList<Valor> valores = c.entradas.value(entrada);
    if (valores.isEmpty() || valores.first().tipo != Valor::TipoRenglon)
        return {};
    return valores.first().renglon;
}

ResultadoBloque evaluarAsignacion(ContextoBloque &c)
{
    ResultadoBloque r;
    const Asignacion a{primerRenglon(c, u"estacion"_s), primerRenglon(c, u"operador"_s),
                       primerRenglon(c, u"orden"_s), c.idNodo};
    // A stored graph may still hold cables that the canvas would refuse now.
    if (a.estacion.tabla != u"scada.estacion" || a.operador.tabla != u"scada.trabajador"
        || a.orden.tabla != u"scada.orden") {
        r.error = u"Conecta una estación, un operador y una orden"_s;
        return r;
    }
    Valor valor;
    valor.tipo = Valor::TipoAsignaciones;
    valor.asignaciones = {a};
    r.salidas.insert(u"valor"_s, valor);
    return r;
}

ResultadoBloque evaluarTv(ContextoBloque &c)
{
    Valor todas;
    todas.tipo = Valor::TipoAsignaciones;
    // Values of another kind are skipped without an error, and no cables at all still gives a
    // valid, empty list. Inputs holding one and two assignments give three, in input order.
    for (const Valor &v : c.entradas.value(u"asignaciones"_s)) {
        if (v.tipo == Valor::TipoAsignaciones)
            todas.asignaciones.append(v.asignaciones);
    }
    ResultadoBloque r;
    r.salidas.insert(u"_tv"_s, todas);
    return r;
}

ResultadoBloque evaluarSolicitudes(ContextoBloque &c)
{
    const QString politica = c.params.value(u"politica"_s).toString();
    ResultadoBloque r;
    // An empty policy is accepted and ends up as "interrumpe" below; only an unknown text is an
    // error.
    if (!politica.isEmpty() && politica != u"interrumpe" && politica != u"espera") {
        r.error = u"Elige qué pasa al llegar una solicitud"_s;
        return r;
    }
    r.salidas.insert(u"_politica"_s, Valor(politica == u"espera" ? u"espera"_s : u"interrumpe"_s));
    return r;
}

// `valor` is what gets compared in evaluarSolicitudes, so those words must stay the same in both;
// `texto` can change freely.
QVariantMap opcion(const QString &valor, const QString &texto)
{
    return {{u"valor"_s, valor}, {u"texto"_s, texto}};
}

DefBloque asignacion()
{
    DefBloque def;
    def.tipo = u"asignacion"_s;
    def.nombre = u"Asignación"_s;
    def.categoria = u"Personas y estaciones"_s;
    // The table after "renglon:" on each pin is the one evaluarAsignacion demands; change them
    // together.
    def.entradas = {{u"estacion"_s, u"Estación"_s, u"renglon:scada.estacion"_s, false},
                    {u"operador"_s, u"Operador"_s, u"renglon:scada.trabajador"_s, false},
                    {u"orden"_s, u"Orden"_s, u"renglon:scada.orden"_s, false}};
    def.salidas = {{u"valor"_s, u"Asignación"_s, u"asignacion"_s, false}};
    def.evaluar = evaluarAsignacion;
    return def;
}

DefBloque tvShopFloor()
{
    DefBloque def;
    def.tipo = u"tv_shop_floor"_s;
    def.nombre = u"Tablero del shop floor"_s;
    def.categoria = u"Mostrar"_s;
    def.esTv = true;
    // The final true lets the input take several cables, which is why evaluarTv loops over a list.
    def.entradas = {{u"asignaciones"_s, u"Tarjetas"_s, u"asignacion"_s, true}};
    def.evaluar = evaluarTv;
    return def;
}

DefBloque solicitudes()
{
    DefBloque def;
    def.tipo = u"solicitudes"_s;
    def.nombre = u"Solicitudes"_s;
    def.categoria = u"Personas y estaciones"_s;
    const QVariantList opciones{opcion(u"interrumpe"_s, u"La solicitud interrumpe lo programado"_s),
                                opcion(u"espera"_s, u"La solicitud espera a que se acabe la orden"_s)};
    def.params = {{u"politica"_s, u"Al llegar"_s, u"opcion"_s, QString(), opciones}};
    def.evaluar = evaluarSolicitudes;
    return def;
}

} // namespace

void agregarBloquesAsignacion(QList<DefBloque> &catalogo)
{
    catalogo.append(asignacion());
    catalogo.append(tvShopFloor());
    catalogo.append(solicitudes());
}
