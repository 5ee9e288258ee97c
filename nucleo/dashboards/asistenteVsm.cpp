/*
 * Turns the choices of the value-stream-map wizard into a complete dashboard document.
 * documentoVsm takes the widths from metricasVsm, lays out the line of processes and inventories,
 * stacks the data tables left of the page and joins the blocks with cables. Cables find their ends
 * by node id and pin name, so ids such as "p1", "i1" and "t1" must be spelled alike where a node
 * is made and where it is wired. Table schemas come from the columns the model knows or, failing
 * that, from the columns the wizard chose.
 */
#include "asistenteVsm.h"

#include "TipoColumna.h"
#include "catalogo.h"

#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// The room for blocks on a 1920-wide page, 30 pixels kept on each side.
constexpr double kUtil = 1860;
constexpr double kAnchoPagina = 1920;
constexpr double kAltoPagina = 1080;
constexpr double kProceso = 280;
constexpr double kInventario = 140;
// Below these two widths the blocks shrink no further; metricasVsm widens the page instead.
constexpr double kProcesoMinimo = 208;
constexpr double kInventarioMinimo = 110;
// Applies to each side of an inventory, so metricasVsm counts it twice: the 12 there is 2 * 6, and
// the 152 is 140 + 12. A change here has to reach both literals.
constexpr double kSeparacionMinima = 6;
constexpr double kSeparacionMaxima = 60;
// The data tables stand in a column left of the page.
constexpr double kColumnaTablas = -320;
constexpr double kAnchoTabla = 240;

Nodo hacerNodo(const QString &id, const QString &tipo, const QString &titulo, double x, double y, double w, double h,
               const QJsonObject &params)
{
    Nodo n;
    n.id = id;
    n.tipo = tipo;
    n.titulo = titulo;
    n.x = x;
    n.y = y;
    n.w = w;
    n.h = h;
    n.params = params;
    return n;
}

// `listadas` matters when the model does not know the table. The position is provisional, since
// Columnas::colocar sets it later.
Nodo nodoTablaVsm(const OpcionesVsm &opciones, const QString &id, const QString &titulo, const QString &tabla,
                  const QList<Columna> &listadas)
{
    Nodo n = hacerNodo(id, u"tabla"_s, titulo, kColumnaTablas, 0, kAnchoTabla, 0,
                       QJsonObject{{u"tabla"_s, tabla}, {u"periodo"_s, u"todo"_s}});
    // Filled in before the node is placed, because altoNatural hands the schema to the function
    // that lists the output pins.
    n.esquema = esquemaJson(esquemaVsm(opciones, tabla, listadas));
    return n;
}

// The height the editor gives a node of height 0: a title and a row per pin
// on the busier side.
double altoNatural(const Nodo &n)
{
    const DefBloque *def = buscarBloque(n.tipo);
    if (!def)
        return 40;
    const qsizetype salidas = def->salidas ? def->salidas(n.params, n.esquema).size() : 0;
    const qsizetype renglones = std::max(def->entradas.size(), salidas);
    // Three pins on the busier side give 40 + 84 + 8 = 132.
    return 40 + 28 * double(renglones) + 8;
}

// Stacks nodes downwards. `y` is the top of the next one and moves by the natural height plus a
// gap of 40: after a node 132 high at 0, the next stands at 172.
struct Columnas
{
    double y = 0;

    void colocar(Nodo &n)
    {
        n.x = kColumnaTablas;
        n.y = y;
        y += altoNatural(n) + 40;
    }
};

Cable cable(const QString &de, const QString &pinDe, const QString &a, const QString &pinA)
{
    return Cable{de, pinDe, a, pinA};
}

QString numero(qsizetype i)
{
    return QString::number(i);
}

} // namespace

// Fits n processes and n - 1 inventories into the page, first at full size, then scaled, and at
// last at the minimum widths on a wider page. Four stations need 152 * 3 + 280 * 4 = 1576 and keep
// full size; five would need 2008 and are scaled.
MetricasVsm metricasVsm(int estaciones)
{
    const double n = std::max(estaciones, 1);
    const double k = n - 1;
    MetricasVsm m;
    if (152 * k + 280 * n <= kUtil) {
        m.anchoProceso = kProceso;
        m.anchoInventario = kInventario;
    } else {
        // The gaps are set aside first, since they do not scale. Five stations give 1812 / 1960,
        // about 0.924, hence processes of 258 and inventories of 129.
        const double s = (kUtil - 12 * k) / (kProceso * n + kInventario * k);
        m.anchoProceso = std::floor(std::max(kProceso * s, kProcesoMinimo));
        m.anchoInventario = std::floor(std::max(kInventario * s, kInventarioMinimo));
        // Raising one width to its minimum can overrun the room: six stations give 211 and 110,
        // which need 1876. With both at the minimum they need 1858 and fit.
        if ((m.anchoInventario + 12) * k + m.anchoProceso * n > kUtil) {
            m.anchoProceso = kProcesoMinimo;
            m.anchoInventario = kInventarioMinimo;
        }
    }
    // A single station has no inventory, and the division by 2 * k below would be by zero.
    if (k == 0) {
        m.separacion = kSeparacionMinima;
    } else {
        // Negative when even the minimum widths do not fit; the clamp then brings the gap back to
        // 6.
        const double libre = kUtil - (n * m.anchoProceso + k * m.anchoInventario);
        m.separacion = std::clamp(std::floor(libre / (2 * k)), kSeparacionMinima, kSeparacionMaxima);
    }
    const double contenido = (2 * m.separacion + m.anchoInventario) * k + m.anchoProceso * n;
    // Keeps at least 30 on each side. Seven stations take 2188, so the page grows to 2248 with a
    // margin of 30.
    m.anchoMarco = std::max(std::ceil(contenido + 60), kAnchoPagina);
    m.margen = std::floor((m.anchoMarco - contenido) * 0.5);
    return m;
}

// A table the model knows gives its full column list and `listadas` is ignored. Otherwise empty
// names, which stand for columns not chosen, are dropped, and a repeated name keeps its first
// kind.
QList<Columna> esquemaVsm(const OpcionesVsm &opciones, const QString &tabla, const QList<Columna> &listadas)
{
    const auto conocida = opciones.columnas.constFind(tabla);
    if (conocida != opciones.columnas.cend())
        return conocida.value();
    QList<Columna> columnas;
    QSet<QString> tomadas;
    for (const Columna &c : listadas) {
        if (c.nombre.isEmpty() || tomadas.contains(c.nombre))
            continue;
        tomadas.insert(c.nombre);
        columnas.append(c);
    }
    return columnas;
}

QJsonArray esquemaJson(const QList<Columna> &columnas)
{
    QJsonArray esquema;
    for (const Columna &c : columnas)
        esquema.append(QJsonObject{{u"nombre"_s, c.nombre}, {u"tipo"_s, nombreTipo(c.tipo)}});
    return esquema;
}

// Reads the name from the catalogue, so the wizard follows the defaults of the process block. The
// result is empty when the block or the parameter is not found, and callers treat that as no
// column.
QString defectoProceso(const QString &parametro)
{
    const DefBloque *proceso = buscarBloque(u"proceso"_s);
    if (!proceso)
        return {};
    for (const ParamDef &p : proceso->params) {
        if (p.id == parametro)
            return p.porDefecto.toString();
    }
    return {};
}

// Two passes let an exact match win over an earlier one that differs in case: for a default "ts",
// the columns "TS", "ts" give "ts". The table's own spelling is returned.
QString columnaSugerida(const QList<Columna> &columnas, const QString &parametro)
{
    const QString defecto = defectoProceso(parametro);
    if (defecto.isEmpty())
        return {};
    for (const Columna &c : columnas) {
        if (c.nombre == defecto)
            return c.nombre;
    }
    for (const Columna &c : columnas) {
        if (c.nombre.compare(defecto, Qt::CaseInsensitive) == 0)
            return c.nombre;
    }
    return {};
}

Documento documentoVsm(const OpcionesVsm &o)
{
    const qsizetype n = o.estaciones.size();
    const MetricasVsm m = metricasVsm(int(n));
    const double ancho = m.anchoMarco;

    Documento doc;
    doc.formato = 1;
    doc.nodos.append(hacerNodo(u"marco"_s, u"marco"_s, o.nombre, 0, 0, ancho, kAltoPagina, {}));
    // The wiring further down names "p1" and the last process, so it needs at least one station.
    if (n == 0)
        return doc;

    const auto alguna = [&o](QString EstacionVsm::*columna) {
        return std::any_of(o.estaciones.cbegin(), o.estaciones.cend(),
                           [columna](const EstacionVsm &e) { return !(e.*columna).isEmpty(); });
    };
    // A catalogue joins the document when at least one station has the column that links to it;
    // without one, its table would stand there with no cable.
    const bool estados = !o.catalogoEstados.isEmpty() && alguna(&EstacionVsm::colEstado);
    const bool maquinas = !o.catalogoMaquinas.isEmpty() && alguna(&EstacionVsm::colEstacion);
    // All four columns are required because the kanban block takes one cable from each.
    const bool demanda = !o.catalogoDemanda.isEmpty() && !o.colDemanda.isEmpty() && !o.colReposicion.isEmpty()
                         && !o.colMargen.isEmpty() && !o.colContenedor.isEmpty();
    const auto tituloDe = [](const EstacionVsm &e) { return e.titulo.isEmpty() ? e.tabla : e.titulo; };

    // The line: processes with an inventory between each pair.
    const double y = o.clasico ? 290 : 60;
    double x = m.margen;
    for (qsizetype i = 1; i <= n; ++i) {
        const EstacionVsm &e = o.estaciones.at(i - 1);
        doc.nodos.append(hacerNodo(u"p"_s + numero(i), u"proceso"_s, tituloDe(e), x, y, m.anchoProceso, 500,
                                   QJsonObject{{u"colTs"_s, e.colTs},
                                               {u"colBuenas"_s, e.colBuenas},
                                               {u"colMalas"_s, e.colMalas},
                                               {u"colEstado"_s, e.colEstado},
                                               {u"colEstacion"_s, e.colEstacion}}));
        // The last process has no inventory after it. Leaving here also keeps `at(i)`, the station
        // that follows the inventory, within the list.
        if (i == n)
            break;
        const double xi = x + m.anchoProceso + m.separacion;
        QJsonObject params;
        // The inventory before a machine starts from that machine's stock.
        if (maquinas && !o.estaciones.at(i).colEstacion.isEmpty() && !o.colInicial.isEmpty())
            params.insert(u"columnaInicial"_s, o.colInicial);
        doc.nodos.append(hacerNodo(u"i"_s + numero(i), u"inventario"_s, u"Inventario %1"_s.arg(i), xi, y,
                                   m.anchoInventario, 500, params));
        // With four stations the first process starts at 31, the inventory at 31 + 280 + 53 = 364
        // and the second process at 364 + 140 + 53 = 557.
        x = xi + m.anchoInventario + m.separacion;
    }
    // Chains the material flow as p1, i1, p2 and so on; one station alone gets no cable here.
    for (qsizetype i = 1; i < n; ++i) {
        doc.cables.append(cable(u"p"_s + numero(i), u"flujo"_s, u"i"_s + numero(i), u"flujo"_s));
        doc.cables.append(cable(u"i"_s + numero(i), u"flujo"_s, u"p"_s + numero(i + 1), u"flujo"_s));
    }

    // One stack serves all the tables and the kanban block, so the order of the calls to `poner`
    // is their order from top to bottom.
    Columnas columna;
    const auto poner = [&doc, &columna](Nodo nodo) {
        columna.colocar(nodo);
        doc.nodos.append(std::move(nodo));
    };
    for (qsizetype i = 1; i <= n; ++i) {
        const EstacionVsm &e = o.estaciones.at(i - 1);
        poner(nodoTablaVsm(o, u"t"_s + numero(i), tituloDe(e), e.tabla,
                           {{e.colEstacion, TipoColumna::texto},
                            {e.colTs, TipoColumna::fecha},
                            {e.colBuenas, TipoColumna::numero},
                            {e.colMalas, TipoColumna::numero},
                            {e.colEstado, TipoColumna::numero}}));
        doc.cables.append(cable(u"t"_s + numero(i), u"tabla"_s, u"p"_s + numero(i), u"datos"_s));
    }
    if (estados) {
        // The wizard has no choice of columns for this catalogue, so the fallback schema uses the
        // default names of the process block.
        poner(nodoTablaVsm(o, u"tEstado"_s, u"Catálogo de estados"_s, o.catalogoEstados,
                           {{defectoProceso(u"colCodigo"_s), TipoColumna::numero},
                            {defectoProceso(u"colNombre"_s), TipoColumna::texto},
                            {defectoProceso(u"colClase"_s), TipoColumna::texto}}));
        for (qsizetype i = 1; i <= n; ++i) {
            // Stations without a state column are left unconnected, even when others use the
            // catalogue.
            if (!o.estaciones.at(i - 1).colEstado.isEmpty())
                doc.cables.append(cable(u"tEstado"_s, u"tabla"_s, u"p"_s + numero(i), u"estados"_s));
        }
    }
    if (maquinas) {
        poner(nodoTablaVsm(o, u"tMaquina"_s, u"Catálogo de máquinas"_s, o.catalogoMaquinas,
                           {{defectoProceso(u"colEstacion"_s), TipoColumna::texto},
                            {o.colInicial, TipoColumna::numero}}));
        for (qsizetype i = 1; i <= n; ++i) {
            if (!o.estaciones.at(i - 1).colEstacion.isEmpty())
                doc.cables.append(cable(u"tMaquina"_s, u"tabla"_s, u"p"_s + numero(i), u"maquinas"_s));
        }
    }
    if (demanda) {
        poner(nodoTablaVsm(o, u"tDemanda"_s, u"Demanda"_s, o.catalogoDemanda,
                           {{o.colDemanda, TipoColumna::numero},
                            {o.colReposicion, TipoColumna::numero},
                            {o.colMargen, TipoColumna::numero},
                            {o.colContenedor, TipoColumna::numero}}));
        poner(hacerNodo(u"kb"_s, u"kanban"_s, u"Kanban"_s, kColumnaTablas, 0, kAnchoTabla, 0,
                        QJsonObject{{u"reducir"_s, u"ultimo"_s}}));
        doc.cables.append(cable(u"tDemanda"_s, u"col:"_s + o.colDemanda, u"kb"_s, u"demanda"_s));
        doc.cables.append(cable(u"tDemanda"_s, u"col:"_s + o.colReposicion, u"kb"_s, u"reposicion"_s));
        doc.cables.append(cable(u"tDemanda"_s, u"col:"_s + o.colMargen, u"kb"_s, u"margen"_s));
        doc.cables.append(cable(u"tDemanda"_s, u"col:"_s + o.colContenedor, u"kb"_s, u"contenedor"_s));
        // The same maximum feeds every inventory of the line.
        for (qsizetype i = 1; i < n; ++i)
            doc.cables.append(cable(u"kb"_s, u"maximo"_s, u"i"_s + numero(i), u"maximo"_s));
    }
    // The line starts at 290 to clear the boxes above, which end at 24 + 210 = 234. It ends at
    // 790, before the timeline at 840, which itself ends at 1050 on a page 1080 high.
    if (o.clasico) {
        doc.nodos.append(hacerNodo(u"prov"_s, u"proveedor"_s, u"Proveedor"_s, 40, 24, 280, 210, {}));
        doc.nodos.append(hacerNodo(u"ctl"_s, u"control_produccion"_s, u"Control de producción"_s,
                                   std::floor((ancho - 300) * 0.5), 50, 300, 150, {}));
        // Measured from the right edge, so the customer moves along when a long line widens the
        // page; at 1920 it stands at 1600.
        doc.nodos.append(hacerNodo(u"cli"_s, u"cliente"_s, u"Cliente"_s, ancho - 40 - 280, 24, 280, 210, {}));
        doc.nodos.append(hacerNodo(u"lt"_s, u"linea_tiempo"_s, u"Línea de tiempo"_s, 40, 840, ancho - 80, 210, {}));
        // With one station this is "p1" too, which then takes the supplier's cable and feeds the
        // customer and the timeline.
        const QString ultimo = u"p"_s + numero(n);
        doc.cables.append(cable(u"prov"_s, u"flujo"_s, u"p1"_s, u"flujo"_s));
        doc.cables.append(cable(ultimo, u"flujo"_s, u"cli"_s, u"flujo"_s));
        doc.cables.append(cable(ultimo, u"flujo"_s, u"lt"_s, u"flujo"_s));
        // Information runs against the material, from the customer through production control to
        // the supplier, and control also reaches each process.
        doc.cables.append(cable(u"cli"_s, u"info"_s, u"ctl"_s, u"info"_s));
        doc.cables.append(cable(u"ctl"_s, u"info"_s, u"prov"_s, u"info"_s));
        for (qsizetype i = 1; i <= n; ++i)
            doc.cables.append(cable(u"ctl"_s, u"infoManual"_s, u"p"_s + numero(i), u"info"_s));
        if (demanda) {
            doc.cables.append(cable(u"tDemanda"_s, u"col:"_s + o.colDemanda, u"cli"_s, u"demanda"_s));
            doc.cables.append(cable(u"tDemanda"_s, u"col:"_s + o.colDemanda, u"lt"_s, u"demanda"_s));
        }
    }
    return doc;
}

} // namespace tablero
