/*
 * Holds the open plan as one JSON document, m_grafo, with its blocks under nodos and its wires
 * under cables, and builds the lists for the screens from it on every call. Edits that change what
 * the plan computes share one path: check the request, push the old document with apilarDeshacer,
 * write the new one, then call terminarEdicion. Undo takes the last pushed document back and ends
 * the same way. Moving a block and the automatic arrangement change only x and y, so they write
 * the positions to the plan's row at once through escribirPosiciones and skip the recalculation.
 */
#include "ModeloLienzo.h"

#include "acomodo.h"
#include "catalogo.h"
#include "grafoPrograma.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

// The open program graph: what the screens see of it, the editing operations
// and the automatic arrangement.

namespace {

// Box of a block for the arrangement: the canvas draws every block this wide,
// and this tall for its pins and parameter rows.
constexpr double anchoCaja = 220;
constexpr double altoCabecera = 48;
constexpr double altoPin = 24;
constexpr double altoParametro = 34;
constexpr double separacionColumnas = 90;
constexpr double separacionBloques = 30;
constexpr double margen = 40;

// A plant table may allow NULL here, and NULL || x is NULL: without the
// coalesce every move on such a row would be lost without a word.
QString sqlMoverPosicion(const QString &tabla)
{
    // The merge works on the top level only: the entry of the moved id is replaced whole, and the
    // entries of the other blocks stay. The table name goes in as text because a placeholder
    // cannot stand for an identifier.
    return u"UPDATE %1 SET posiciones = coalesce(posiciones, '{}'::jsonb) || ?::jsonb WHERE id = ?"_s.arg(tabla);
}

// Overwrites the whole column, so the caller must pass the place of every block; entries of blocks
// that are gone disappear with it. Both statements take the positions first and the id second, the
// order in which escribirPosiciones binds them.
QString sqlReemplazarPosiciones(const QString &tabla)
{
    return u"UPDATE %1 SET posiciones = ?::jsonb WHERE id = ?"_s.arg(tabla);
}

QVariantList vistaPines(const QList<PinBloque> &pines, const QVariantMap &params)
{
    // A pin's type may depend on the block's parameters, so it is resolved here with the current
    // ones and the screens get the final type.
    QVariantList lista;
    for (const PinBloque &pin : pines) {
        lista.append(QVariantMap{{u"id"_s, pin.id},
                                 {u"nombre"_s, pin.nombre},
                                 {u"tipo"_s, resolverTipoPin(pin.tipo, params)},
                                 {u"varias"_s, pin.varias}});
    }
    return lista;
}

QVariantMap vistaNodo(const QJsonObject &nodo)
{
    const QString tipo = nodo.value(u"tipo"_s).toString();
    const QVariantMap params = nodo.value(u"params"_s).toObject().toVariantMap();
    QVariantMap vista{{u"id"_s, nodo.value(u"id"_s).toString()},
                      {u"tipo"_s, tipo},
                      {u"x"_s, nodo.value(u"x"_s).toDouble(0)},
                      {u"y"_s, nodo.value(u"y"_s).toDouble(0)},
                      {u"params"_s, params}};
    const DefBloque *def = buscarBloque(tipo);
    // A type the catalogue does not know still gets a view with its place and parameters, and with
    // empty pin and parameter lists, so a reader of those keys needs no special case. Only
    // categoria is left out.
    if (!def) {
        vista.insert(u"titulo"_s, u"Bloque desconocido"_s);
        vista.insert(u"esTv"_s, false);
        vista.insert(u"entradas"_s, QVariantList());
        vista.insert(u"salidas"_s, QVariantList());
        vista.insert(u"parametros"_s, QVariantList());
        return vista;
    }
    vista.insert(u"titulo"_s, def->nombre);
    vista.insert(u"categoria"_s, def->categoria);
    vista.insert(u"esTv"_s, def->esTv);
    vista.insert(u"entradas"_s, vistaPines(def->entradas, params));
    vista.insert(u"salidas"_s, vistaPines(def->salidas, params));
    QVariantList parametros;
    for (const ParamBloque &p : def->params) {
        parametros.append(QVariantMap{
            {u"id"_s, p.id}, {u"nombre"_s, p.nombre}, {u"clase"_s, p.clase}, {u"dependeDe"_s, p.dependeDe}});
    }
    vista.insert(u"parametros"_s, parametros);
    return vista;
}

QJsonObject paramsIniciales(const DefBloque &def)
{
    QJsonObject params;
    for (const ParamBloque &p : def.params) {
        // For an option parameter porDefecto holds the list of choices, not a value: the block
        // starts with the valor of the first one, or with an explicit null when the list is empty.
        // Other parameters without a default are left out of the object.
        if (p.clase == u"opcion"_s) {
            const QVariantList opciones = p.porDefecto.toList();
            params.insert(p.id, opciones.isEmpty() ? QJsonValue()
                                                   : QJsonValue::fromVariant(opciones.constFirst().toMap().value(u"valor"_s)));
        } else if (p.porDefecto.isValid()) {
            params.insert(p.id, QJsonValue::fromVariant(p.porDefecto));
        }
    }
    return params;
}

// Every set parameter that depends on `param`, and in turn on those; a
// dependent that is not set stops its own branch.
void quitarDependientes(const DefBloque &def, const QString &param, QJsonObject &params)
{
    // The list grows while it is walked. If b depends on a and c on b, changing a removes b and
    // queues it, and the next turn removes c. A parameter is removed before it is queued, so it
    // cannot be queued twice and a circular dependency still ends.
    QStringList pendientes{param};
    for (qsizetype i = 0; i < pendientes.size(); ++i) {
        // A copy, not a reference: the append below may move the list's storage.
        const QString nombre = pendientes.at(i);
        for (const ParamBloque &p : def.params) {
            if (p.dependeDe == nombre && params.contains(p.id)) {
                params.remove(p.id);
                pendientes.append(p.id);
            }
        }
    }
}

QJsonObject conNodos(QJsonObject grafo, const QJsonArray &nodos)
{
    grafo.insert(u"nodos"_s, nodos);
    return grafo;
}

// Returns the array with that one block moved. An id that is not in it changes nothing, which is
// the case for undo steps older than the block.
QJsonArray moverEn(const QJsonArray &nodos, const QString &id, double x, double y)
{
    QJsonArray resultado;
    for (const QJsonValue &v : nodos) {
        QJsonObject nodo = v.toObject();
        if (nodo.value(u"id"_s).toString() == id) {
            nodo.insert(u"x"_s, x);
            nodo.insert(u"y"_s, y);
        }
        resultado.append(nodo);
    }
    return resultado;
}

// Wires carry no id of their own; the two blocks and the two pins together identify one.
bool mismoCable(const QJsonObject &a, const QJsonObject &b)
{
    return a.value(u"desde"_s) == b.value(u"desde"_s) && a.value(u"salida"_s) == b.value(u"salida"_s)
           && a.value(u"hacia"_s) == b.value(u"hacia"_s) && a.value(u"entrada"_s) == b.value(u"entrada"_s);
}

} // namespace

QVariantList ModeloLienzo::nodos() const
{
    QVariantList lista;
    for (const QJsonValue &v : m_grafo.value(u"nodos"_s).toArray())
        lista.append(vistaNodo(v.toObject()));
    return lista;
}

QVariantList ModeloLienzo::cables() const
{
    return m_grafo.value(u"cables"_s).toArray().toVariantList();
}

// Gives a copy, so a change to it reaches the graph only through reemplazarNodo. An empty object
// means that no block has the id.
QJsonObject ModeloLienzo::buscarNodo(const QString &id) const
{
    for (const QJsonValue &v : m_grafo.value(u"nodos"_s).toArray()) {
        const QJsonObject nodo = v.toObject();
        if (nodo.value(u"id"_s).toString() == id)
            return nodo;
    }
    return {};
}

// The block is found by the id inside the object, so callers may change anything in it but the id.
// An id not in the graph leaves the blocks as they are.
void ModeloLienzo::reemplazarNodo(const QJsonObject &nodo)
{
    const QJsonValue id = nodo.value(u"id"_s);
    QJsonArray nodos = m_grafo.value(u"nodos"_s).toArray();
    for (qsizetype i = 0; i < nodos.size(); ++i) {
        if (nodos.at(i).toObject().value(u"id"_s) == id)
            nodos.replace(i, nodo);
    }
    m_grafo.insert(u"nodos"_s, nodos);
}

// Only ids of the form "n" and a number count, so ids never collide and a
// deleted last block gives its number back.
qlonglong ModeloLienzo::mayorNumeroNodo() const
{
    qlonglong mayor = 0;
    for (const QJsonValue &v : m_grafo.value(u"nodos"_s).toArray()) {
        const QString id = v.toObject().value(u"id"_s).toString();
        if (!id.startsWith(u'n'))
            continue;
        bool ok = false;
        // The number is compared as a number, not as text: with n2, n10 and nota the result is 10
        // and the next block becomes n11. With no id that counts the result is 0, and the first
        // block is n1.
        const qlonglong numero = id.mid(1).toLongLong(&ok, 10);
        if (ok)
            mayor = std::max(mayor, numero);
    }
    return mayor;
}

void ModeloLienzo::apilarDeshacer()
{
    // Whole documents: they share their data until written, so a step is cheap.
    m_pilaDeshacer.append(m_grafo);
    // Past the limit the oldest step is dropped, so the latest edits are the ones that can be
    // undone.
    while (m_pilaDeshacer.size() > maximoDeshacer)
        m_pilaDeshacer.removeFirst();
}

// Call it once m_grafo is final, since the recalculation takes its own copy of the graph.
// recalcular may set a message, so a caller with something to tell must do so afterwards.
void ModeloLienzo::terminarEdicion()
{
    m_hayCambios = true;
    Q_EMIT grafoChanged();
    recalcular();
}

QString ModeloLienzo::agregarNodo(const QString &tipo, double x, double y)
{
    const DefBloque *def = buscarBloque(tipo);
    // Refused before the undo step is pushed, so an unknown type leaves no empty step behind; the
    // empty id tells the caller that nothing was added.
    if (!def)
        return {};
    QJsonArray nodos = m_grafo.value(u"nodos"_s).toArray();
    const QString id = u"n%1"_s.arg(mayorNumeroNodo() + 1);
    apilarDeshacer();
    nodos.append(QJsonObject{
        {u"id"_s, id}, {u"tipo"_s, tipo}, {u"x"_s, x}, {u"y"_s, y}, {u"params"_s, paramsIniciales(*def)}});
    m_grafo.insert(u"nodos"_s, nodos);
    terminarEdicion();
    return id;
}

void ModeloLienzo::moverNodo(const QString &id, double x, double y)
{
    QJsonObject nodo = buscarNodo(id);
    if (nodo.isEmpty())
        return;
    // A drop on the same spot costs neither a database write nor a redraw.
    if (nodo.value(u"x"_s).toDouble(0) == x && nodo.value(u"y"_s).toDouble(0) == y)
        return;
    nodo.insert(u"x"_s, x);
    nodo.insert(u"y"_s, y);
    reemplazarNodo(nodo);
    // A move is not an undo step, and undoing another edit must not put the
    // block back where it stood before.
    for (QJsonObject &anterior : m_pilaDeshacer)
        anterior = conNodos(anterior, moverEn(anterior.value(u"nodos"_s).toArray(), id, x, y));
    escribirPosiciones(sqlMoverPosicion(tabla()), QJsonObject{{id, QJsonObject{{u"x"_s, x}, {u"y"_s, y}}}});
    Q_EMIT grafoChanged();
}

void ModeloLienzo::fijarParam(const QString &id, const QString &param, const QVariant &valor)
{
    QJsonObject nodo = buscarNodo(id);
    if (nodo.isEmpty())
        return;
    QJsonObject params = nodo.value(u"params"_s).toObject();
    // Setting the value it already has must not clear the dependent parameters or add an undo
    // step.
    if (params.value(param).toVariant() == valor)
        return;
    apilarDeshacer();
    params.insert(param, QJsonValue::fromVariant(valor));
    if (const DefBloque *def = buscarBloque(nodo.value(u"tipo"_s).toString()))
        quitarDependientes(*def, param, params);
    nodo.insert(u"params"_s, params);
    reemplazarNodo(nodo);
    // Runs after the block is back in m_grafo, because the wires are checked against the graph
    // with the new parameters. The undo step pushed above predates both changes, so one undo
    // restores the value and the wires together.
    const int quitados = podarCables(id);
    terminarEdicion();
    if (quitados == 1)
        fijarMensaje(u"Se quitó un cable que ya no cuadra"_s);
    else if (quitados > 1)
        fijarMensaje(u"Se quitaron %1 cables que ya no cuadran"_s.arg(quitados));
}

// Checks again the wires that touch this block and drops those that no longer fit, returning how
// many. It pushes no undo step and announces nothing; the caller does both.
int ModeloLienzo::podarCables(const QString &id)
{
    const QJsonArray cables = m_grafo.value(u"cables"_s).toArray();
    QJsonArray quedan;
    int quitados = 0;
    for (const QJsonValue &v : cables) {
        const QJsonObject cable = v.toObject();
        const QString desde = cable.value(u"desde"_s).toString();
        const QString hacia = cable.value(u"hacia"_s).toString();
        if (desde != id && hacia != id) {
            quedan.append(cable);
            continue;
        }
        // The cable is judged as if it were being drawn now, so it must not
        // count against itself (its input taken, a cycle through itself).
        QJsonArray sinEste;
        for (const QJsonValue &otro : cables) {
            if (!mismoCable(otro.toObject(), cable))
                sinEste.append(otro);
        }
        // Each wire is tried against all the others as they stood on entry, including those
        // already dropped in this pass, so the outcome does not depend on their order.
        QJsonObject prueba = m_grafo;
        prueba.insert(u"cables"_s, sinEste);
        if (revisarCable(prueba, desde, cable.value(u"salida"_s).toString(), hacia, cable.value(u"entrada"_s).toString())
                .isEmpty()) {
            quedan.append(cable);
        } else {
            ++quitados;
        }
    }
    m_grafo.insert(u"cables"_s, quedan);
    return quitados;
}

void ModeloLienzo::borrarNodo(const QString &id)
{
    if (buscarNodo(id).isEmpty())
        return;
    borrarVarios({id});
}

// Removes the blocks and every wire with an end on one of them, as a single undo step. Ids not in
// the graph are ignored, and if none matches nothing changes.
void ModeloLienzo::borrarVarios(const QStringList &ids)
{
    const QSet<QString> quitar(ids.cbegin(), ids.cend());
    const QJsonArray nodos = m_grafo.value(u"nodos"_s).toArray();
    QJsonArray quedan;
    for (const QJsonValue &v : nodos) {
        if (!quitar.contains(v.toObject().value(u"id"_s).toString()))
            quedan.append(v);
    }
    if (quedan.size() == nodos.size())
        return;
    QJsonArray cables;
    for (const QJsonValue &v : m_grafo.value(u"cables"_s).toArray()) {
        const QJsonObject cable = v.toObject();
        if (!quitar.contains(cable.value(u"desde"_s).toString()) && !quitar.contains(cable.value(u"hacia"_s).toString()))
            cables.append(cable);
    }
    apilarDeshacer();
    m_grafo.insert(u"nodos"_s, quedan);
    m_grafo.insert(u"cables"_s, cables);
    terminarEdicion();
}

// Returns the reason for a refusal, which is also shown as the message, or an empty string once
// the wire is in place.
QString ModeloLienzo::conectar(const QString &desde, const QString &salida, const QString &hacia,
                               const QString &entrada)
{
    const QString motivo = revisarCable(m_grafo, desde, salida, hacia, entrada);
    if (!motivo.isEmpty()) {
        fijarMensaje(motivo);
        return motivo;
    }
    apilarDeshacer();
    QJsonArray cables = m_grafo.value(u"cables"_s).toArray();
    cables.append(QJsonObject{{u"desde"_s, desde}, {u"salida"_s, salida}, {u"hacia"_s, hacia}, {u"entrada"_s, entrada}});
    m_grafo.insert(u"cables"_s, cables);
    terminarEdicion();
    return {};
}

// The same check as conectar, but it changes nothing and shows no message.
bool ModeloLienzo::puedeConectar(const QString &desde, const QString &salida, const QString &hacia,
                                 const QString &entrada) const
{
    return revisarCable(m_grafo, desde, salida, hacia, entrada).isEmpty();
}

void ModeloLienzo::desconectar(const QString &hacia, const QString &entrada)
{
    const QJsonArray cables = m_grafo.value(u"cables"_s).toArray();
    QJsonArray quedan;
    for (const QJsonValue &v : cables) {
        const QJsonObject cable = v.toObject();
        // A wire stays if either its block or its pin differs. On an input that takes several
        // wires, all of them go at once.
        if (cable.value(u"hacia"_s).toString() != hacia || cable.value(u"entrada"_s).toString() != entrada)
            quedan.append(cable);
    }
    if (quedan.size() == cables.size())
        return;
    apilarDeshacer();
    m_grafo.insert(u"cables"_s, quedan);
    terminarEdicion();
}

void ModeloLienzo::deshacer()
{
    if (m_pilaDeshacer.isEmpty())
        return;
    // The document replaced here is not kept, so an undo cannot itself be undone. The plan counts
    // as changed afterwards, even when this brings back the saved graph.
    m_grafo = m_pilaDeshacer.takeLast();
    terminarEdicion();
}

void ModeloLienzo::acomodar()
{
    QJsonArray nodos = m_grafo.value(u"nodos"_s).toArray();
    QList<NodoAcomodo> cajas;
    for (const QJsonValue &v : std::as_const(nodos)) {
        const QJsonObject nodo = v.toObject();
        const DefBloque *def = buscarBloque(nodo.value(u"tipo"_s).toString());
        // An unknown block is drawn with one pin row and no parameters.
        const qsizetype pines = def ? std::max(def->entradas.size(), def->salidas.size()) : 1;
        const qsizetype parametros = def ? def->params.size() : 0;
        // The longer side of pins sets the height. A block with 2 inputs, 1 output and 3
        // parameters measures 48 + 24 * 2 + 34 * 3 = 198.
        cajas.append({nodo.value(u"id"_s).toString(), anchoCaja,
                      altoCabecera + altoPin * double(pines) + altoParametro * double(parametros)});
    }
    QList<AristaAcomodo> aristas;
    for (const QJsonValue &v : m_grafo.value(u"cables"_s).toArray()) {
        const QJsonObject cable = v.toObject();
        aristas.append({cable.value(u"desde"_s).toString(), cable.value(u"hacia"_s).toString()});
    }
    const QHash<QString, QPointF> lugares = acomodoPorCapas(cajas, aristas, separacionColumnas, separacionBloques);

    QJsonObject posiciones;
    for (qsizetype i = 0; i < nodos.size(); ++i) {
        QJsonObject nodo = nodos.at(i).toObject();
        const QString id = nodo.value(u"id"_s).toString();
        // A block without a place in the answer gets the point 0, 0 and lands at 40, 40 once the
        // margin is added.
        const QPointF lugar = lugares.value(id);
        const double x = lugar.x() + margen;
        const double y = lugar.y() + margen;
        nodo.insert(u"x"_s, x);
        nodo.insert(u"y"_s, y);
        nodos.replace(i, nodo);
        posiciones.insert(id, QJsonObject{{u"x"_s, x}, {u"y"_s, y}});
    }
    m_grafo.insert(u"nodos"_s, nodos);
    // A change of view, not of the program: nothing before it can be undone,
    // and the plan is neither marked as changed nor evaluated again.
    m_pilaDeshacer.clear();
    escribirPosiciones(sqlReemplazarPosiciones(tabla()), posiciones);
    Q_EMIT grafoChanged();
}

void ModeloLienzo::escribirPosiciones(const QString &sql, const QJsonObject &posiciones)
{
    // With no plan open, a read-only plan or no connection, the new places live only in m_grafo.
    // The connection is asked for last, only when there is something to write.
    if (m_planeacionId == 0 || !motivoSoloLectura.isEmpty() || !conectado(false))
        return;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    q.prepare(sql);
    q.addBindValue(jsonCompacto(posiciones));
    q.addBindValue(m_planeacionId);
    // A failed write is reported but not rolled back on screen: the blocks stay where they were
    // put, while the row keeps the old places.
    if (!q.exec())
        fijarMensaje(textoDeError(q.lastError()));
}
