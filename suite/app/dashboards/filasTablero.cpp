/*
 * Turns a dashboard's rows and cables into the data its screens draw. Columns travel as pins: the
 * column pins a block puts out become the esquema of the block cabled after it, and that esquema
 * in turn shapes the second block's own output pins. recalcularFilas repeats this until the rows
 * settle. listaCables and mapaNodo then read the pins stored in the rows, so they give current
 * answers only once it has run after a change of rows, cables or params. The id lookups are built
 * anew inside the calls that need them, and nothing is kept from one call to the next.
 */
#include "filasTablero.h"

#include "ModeloNodosTablero.h"
#include "dashboards/ParamDef.h"
#include "dashboards/catalogo.h"
#include "dashboards/piezasBloque.h"
#include "dashboards/reglas.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kLimitePosicion = 1000000;
constexpr double kLimiteTamano = 100000;
// A block's header, one row per line of pins (inputs and outputs side by
// side) and the margin below.
constexpr double kCabecera = 40;
constexpr double kRenglonPin = 28;
constexpr double kMargen = 8;

const QString kTabla = u"tabla"_s;
const QString kColumna = u"columna"_s;
const QString kPrefijoColumna = u"col:"_s;

// NaN and infinities become 0, because clamp alone would let a NaN through. A finite 2500000 is
// cut to 1000000.
double posicion(double v)
{
    return std::isfinite(v) ? std::clamp(v, -kLimitePosicion, kLimitePosicion) : 0;
}

// Here 0 means "no size given", which ajustarFila later fills from the kind. Negative and
// non-finite values fall into that case too, while a tiny positive size such as 0.4 is raised to 1
// so that it still counts as given.
double tamano(double v)
{
    return std::isfinite(v) && v > 0 ? std::clamp(v, 1.0, kLimiteTamano) : 0;
}

// What the rows and cables of one call are looked up by, made once so that
// no pass scans the document.
struct Indices
{
    // The first row of each id.
    QHash<QString, int> fila;
    // The cables that end in each node, in document order.
    QHash<QString, QList<int>> entran;

    // Both tables hold positions in the lists, not copies, so they stay valid only while no row or
    // cable is added, removed or moved. recalcularFilas edits rows in place and keeps to this.
    Indices(const QList<FilaNodo> &filas, const QList<tablero::Cable> &cables)
    {
        fila.reserve(filas.size());
        // Walks backwards so that the lowest row is inserted last and wins: with one id at rows 0
        // and 3, the entry for 3 is overwritten by 0.
        for (int i = int(filas.size()) - 1; i >= 0; --i)
            fila.insert(filas.at(i).id, i);
        for (int i = 0; i < cables.size(); ++i)
            entran[cables.at(i).a].append(i);
    }
};

// A cable whose pin the kind doesn't have counts as not reaching a table, so it brings no columns.
bool esEntradaDeTabla(const tablero::DefBloque &def, const QString &pin)
{
    const tablero::PinDef *p = tablero::buscarPin(def.entradas, pin);
    return p && p->tipo == kTabla;
}

// Reads the source rows' stored output pins as they are at this moment and doesn't compute them.
// When a source is itself out of date, so is the result, which is why recalcularFilas makes
// several passes.
QJsonArray esquemaDeEntrada(const FilaNodo &fila, const tablero::DefBloque *def, const QList<FilaNodo> &filas,
                            const QList<tablero::Cable> &cables, const Indices &indices)
{
    QJsonArray esquema;
    if (!def)
        return esquema;
    QSet<QString> vistos;
    for (int c : indices.entran.value(fila.id)) {
        const tablero::Cable &cable = cables.at(c);
        if (!esEntradaDeTabla(*def, cable.pinA))
            continue;
        // A cable from an id that has no row is skipped; the other cables still contribute.
        const int origen = indices.fila.value(cable.de, -1);
        if (origen < 0)
            continue;
        const FilaNodo &fuente = filas.at(origen);
        for (const QVariant &v : fuente.salidas) {
            const QVariantMap pin = v.toMap();
            const QString id = pin.value(u"id"_s).toString();
            if (pin.value(u"tipo"_s).toString() != kColumna || !id.startsWith(kPrefijoColumna))
                continue;
            // The column name is what follows the prefix: the pin "col:piezas" gives "piezas".
            const QString nombre = id.mid(kPrefijoColumna.size());
            // When two sources carry the same column, the first cable in document order decides
            // its place and its type.
            if (vistos.contains(nombre))
                continue;
            vistos.insert(nombre);
            QJsonObject columna{{u"nombre"_s, nombre}};
            const QString tipo = tipoEnEsquema(fuente.esquema, nombre);
            // The type key is left out when the source's esquema doesn't know the column, for
            // instance one the source block adds itself. mapaNodo tests for the key's presence.
            if (!tipo.isEmpty())
                columna.insert(u"tipo"_s, tipo);
            esquema.append(columna);
        }
    }
    return esquema;
}

// Order matters, and only id and type are compared; pins that differ just in their visible name
// count as the same.
bool mismosPines(const QList<tablero::PinDef> &a, const QList<tablero::PinDef> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).id != b.at(i).id || a.at(i).tipo != b.at(i).tipo)
            return false;
    }
    return true;
}

// A row can change the same role in several passes; it is still noted once.
void anotarCambio(QMap<int, QList<int>> &cambios, int fila, int rol)
{
    QList<int> &roles = cambios[fila];
    if (!roles.contains(rol))
        roles.append(rol);
}

} // namespace

void ajustarFila(FilaNodo &fila)
{
    ajustarFila(fila, tablero::buscarBloque(fila.tipo));
}

// With an unknown kind only the bounds are applied, so a width or height of 0 stays 0.
void ajustarFila(FilaNodo &fila, const tablero::DefBloque *def)
{
    fila.x = posicion(fila.x);
    fila.y = posicion(fila.y);
    fila.w = tamano(fila.w);
    fila.h = tamano(fila.h);
    if (!def)
        return;
    if (fila.w == 0)
        fila.w = def->ancho;
    // A kind without a fixed height gets one from its longer side of pins: 3 inputs and 5 outputs
    // give 5 * 28 + 40 + 8 = 188. The pins must therefore be in the row before this runs, or only
    // 48 is left.
    if ((def->visual || def->esMarco) && fila.h == 0) {
        fila.h = def->alto > 0
                     ? def->alto
                     : double(std::max(fila.entradas.size(), fila.salidas.size())) * kRenglonPin + kCabecera + kMargen;
    }
}

QMap<int, QList<int>> recalcularFilas(QList<FilaNodo> &filas, const QList<tablero::Cable> &cables)
{
    QMap<int, QList<int>> cambios;
    const Indices indices(filas, cables);
    // Nothing the passes change decides a row's kind, its inputs or whether
    // it follows its esquema, so those are taken once.
    QList<const tablero::DefBloque *> defs;
    QList<bool> sigue;
    QList<QVariantList> entradas;
    defs.reserve(filas.size());
    for (const FilaNodo &f : std::as_const(filas)) {
        const tablero::DefBloque *def = tablero::buscarBloque(f.tipo);
        defs.append(def);
        sigue.append(def && salidasSegunEsquema(*def, f.params));
        entradas.append(def ? mapasPines(def->entradas) : QVariantList());
    }
    // Each pass carries columns at least one cable further. A chain of three rows stored last to
    // first settles its rows in passes 1, 2 and 3, and pass 4 finds nothing to do. The bound also
    // ends the loop when cables form a ring that never settles.
    const qsizetype pasadas = filas.size() + 1;
    for (qsizetype pasada = 0; pasada < pasadas; ++pasada) {
        bool cambio = false;
        for (int i = 0; i < filas.size(); ++i) {
            const tablero::DefBloque *def = defs.at(i);
            if (sigue.at(i)) {
                QJsonArray esquema = esquemaDeEntrada(filas.at(i), def, filas, cables, indices);
                // Written only when different: the comparison is what lets a pass finish without
                // changes and the loop stop.
                if (esquema != filas.at(i).esquema) {
                    filas[i].esquema = std::move(esquema);
                    cambio = true;
                }
            }
            FilaNodo &f = filas[i];
            if (entradas.at(i) != f.entradas) {
                f.entradas = entradas.at(i);
                anotarCambio(cambios, i, ModeloNodosTablero::RolEntradas);
                cambio = true;
            }
            // Computed after the esquema above, so a block takes in new columns and passes them on
            // within one pass. A row of unknown kind ends with no pins, and the blocks fed by it
            // lose those columns.
            QVariantList salidas = def && def->salidas ? mapasPines(def->salidas(f.params, f.esquema)) : QVariantList();
            if (salidas != f.salidas) {
                f.salidas = std::move(salidas);
                anotarCambio(cambios, i, ModeloNodosTablero::RolSalidas);
                cambio = true;
            }
        }
        if (!cambio)
            break;
    }
    return cambios;
}

// Finds out by trial: it asks the kind for its outputs with no columns and with one made-up
// column, and a difference means they follow the esquema. The params take part, so the answer can
// differ between two blocks of one kind.
bool salidasSegunEsquema(const tablero::DefBloque &def, const QJsonObject &params)
{
    if (!def.salidas)
        return false;
    for (const tablero::ParamDef &p : def.params) {
        if (p.clase == kTabla)
            return false;
    }
    const bool tieneTabla = std::any_of(def.entradas.cbegin(), def.entradas.cend(),
                                        [](const tablero::PinDef &p) { return p.tipo == kTabla; });
    if (!tieneTabla)
        return false;
    const QJsonArray unaColumna{QJsonObject{{u"nombre"_s, kColumna}}};
    return !mismosPines(def.salidas(params, QJsonArray()), def.salidas(params, unaColumna));
}

QJsonArray esquemaDeEntrada(const FilaNodo &fila, const QList<FilaNodo> &filas, const QList<tablero::Cable> &cables)
{
    return esquemaDeEntrada(fila, tablero::buscarBloque(fila.tipo), filas, cables, Indices(filas, cables));
}

// Gives "" both for a column that isn't there and for one without a type.
QString tipoEnEsquema(const QJsonArray &esquema, const QString &nombre)
{
    for (const QJsonValue &v : esquema) {
        const QJsonObject columna = v.toObject();
        if (columna.value(u"nombre"_s).toString() == nombre)
            return columna.value(u"tipo"_s).toVariant().toString();
    }
    return {};
}

// The first table with that name decides, even if it has no columns; an unknown name gives an
// empty esquema. Here the type key is always written, though it may be "".
QJsonArray esquemaDeTabla(const QVariantList &tablas, const QString &nombre)
{
    QJsonArray esquema;
    for (const QVariant &v : tablas) {
        const QVariantMap tabla = v.toMap();
        if (tabla.value(u"nombre"_s).toString() != nombre)
            continue;
        for (const QVariant &c : tabla.value(u"columnas"_s).toList()) {
            const QVariantMap columna = c.toMap();
            esquema.append(QJsonObject{{u"nombre"_s, columna.value(u"nombre"_s).toString()},
                                       {u"tipo"_s, columna.value(u"tipo"_s).toString()}});
        }
        break;
    }
    return esquema;
}

QVariantMap paramsConDefectos(const FilaNodo &fila)
{
    QVariantMap params;
    if (const tablero::DefBloque *def = tablero::buscarBloque(fila.tipo)) {
        for (const tablero::ParamDef &p : def->params) {
            if (p.porDefecto.isValid())
                params.insert(p.id, p.porDefecto);
        }
    }
    // The node's own values go in second so that they replace the defaults. Own keys the kind
    // doesn't define are kept, and a stored null still hides the default.
    const QVariantMap propios = fila.params.toVariantMap();
    for (auto it = propios.cbegin(); it != propios.cend(); ++it)
        params.insert(it.key(), it.value());
    return params;
}

QVariantList mapasPines(const QList<tablero::PinDef> &pines)
{
    QVariantList mapas;
    mapas.reserve(pines.size());
    for (const tablero::PinDef &p : pines)
        mapas.append(QVariantMap{{u"id"_s, p.id}, {u"nombre"_s, p.nombre}, {u"tipo"_s, p.tipo}, {u"varias"_s, p.varias}});
    return mapas;
}

QVariantList listaCables(const QList<FilaNodo> &filas, const QList<tablero::Cable> &cables)
{
    // Only the row lookup is needed here, so no cables are indexed.
    const Indices indices(filas, {});
    QVariantList lista;
    lista.reserve(cables.size());
    for (const tablero::Cable &c : cables) {
        QString tipo;
        const int origen = indices.fila.value(c.de, -1);
        if (origen >= 0) {
            for (const QVariant &v : filas.at(origen).salidas) {
                const QVariantMap pin = v.toMap();
                if (pin.value(u"id"_s).toString() == c.pinDe) {
                    tipo = pin.value(u"tipo"_s).toString();
                    break;
                }
            }
        }
        // A cable whose source row or pin is gone is still listed, so the result matches `cables`
        // position by position.
        lista.append(QVariantMap{{u"de"_s, c.de}, {u"pinDe"_s, c.pinDe}, {u"a"_s, c.a}, {u"pinA"_s, c.pinA},
                                 {u"tipo"_s, tipo}});
    }
    return lista;
}

// Works from the document's nodes rather than the rows; nodes of unknown kind make no page.
QVariantList listaPaginas(const tablero::Documento &documento)
{
    QVariantList paginas;
    for (const tablero::Nodo &n : documento.nodos) {
        const tablero::DefBloque *def = tablero::buscarBloque(n.tipo);
        if (!def || !def->esMarco)
            continue;
        QVariantList nodos;
        for (const QString &id : tablero::nodosEnMarco(documento, n.id))
            nodos.append(id);
        paginas.append(QVariantMap{{u"marcoId"_s, n.id},
                                   {u"titulo"_s, n.titulo},
                                   {u"x"_s, n.x},
                                   {u"y"_s, n.y},
                                   {u"w"_s, n.w},
                                   {u"h"_s, n.h},
                                   {u"nodos"_s, nodos}});
    }
    return paginas;
}

QVariantList listaCatalogo()
{
    QVariantList lista;
    for (const tablero::DefBloque &d : tablero::catalogo()) {
        lista.append(QVariantMap{
            {u"id"_s, d.tipo}, {u"nombre"_s, d.nombre}, {u"categoria"_s, d.categoria}, {u"esMarco"_s, d.esMarco}});
    }
    return lista;
}

QVariantList mapasParametros(const tablero::DefBloque *def)
{
    QVariantList lista;
    if (!def)
        return lista;
    for (const tablero::ParamDef &p : def->params) {
        lista.append(QVariantMap{{u"id"_s, p.id},
                                 {u"nombre"_s, p.nombre},
                                 {u"clase"_s, p.clase},
                                 {u"opciones"_s, p.opciones},
                                 {u"textos"_s, p.textos},
                                 {u"ayudas"_s, p.ayudas},
                                 {u"segun"_s, p.segun},
                                 {u"cuando"_s, p.cuando},
                                 {u"porDefecto"_s, p.porDefecto}});
    }
    return lista;
}

// Starts with one entry per model role, keyed by role name, then adds the parameter definitions
// and arriving columns. Those go in last, so they would replace a role of the same name.
QVariantMap mapaNodo(const QList<FilaNodo> &filas, const QList<tablero::Cable> &cables, const QString &id)
{
    const auto it = std::find_if(filas.cbegin(), filas.cend(), [&](const FilaNodo &f) { return f.id == id; });
    if (it == filas.cend())
        return {};
    QVariantMap mapa;
    const QHash<int, QByteArray> roles = ModeloNodosTablero::nombresDeRoles();
    for (auto r = roles.cbegin(); r != roles.cend(); ++r)
        mapa.insert(QString::fromLatin1(r.value()), ModeloNodosTablero::valor(*it, r.key()));
    mapa.insert(u"paramDefs"_s, mapasParametros(tablero::buscarBloque(it->tipo)));
    QVariantList columnas;
    // The kind of each arriving column, where it is known: a condition on a
    // number column reads its typed value as a number.
    QVariantMap tipos;
    for (const QJsonValue &c : esquemaDeEntrada(*it, filas, cables)) {
        const QJsonObject columna = c.toObject();
        const QString nombre = columna.value(u"nombre"_s).toString();
        columnas.append(nombre);
        if (columna.contains(u"tipo"_s))
            tipos.insert(nombre, columna.value(u"tipo"_s).toString());
    }
    mapa.insert(u"columnasEntrada"_s, columnas);
    mapa.insert(u"tiposEntrada"_s, tipos);
    return mapa;
}
