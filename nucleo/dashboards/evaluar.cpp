/*
 * Turns a document into one result per node id by following its cables. armarGrafo indexes nodes
 * and counted cables, ordenar uses up those counts to build a queue, and evaluarNodo runs each
 * queued block on the results already stored in the Evaluacion. Ids the queue never reaches
 * receive an error result, so resolverFlujo, which runs last, finds an entry for every id.
 * planDeLectura and tablasDe ignore the cables and scan only the table parameters.
 */
#include "evaluar.h"

#include "catalogo.h"
#include "flujo.h"
#include "periodos.h"
#include "piezasBloque.h"

#include <QSet>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

const QString kCirculo = u"Esa conexión formaría un círculo sin fin."_s;
const QString kFaltaDato = u"Falta un dato de un bloque anterior."_s;

// The cables that order the blocks and carry values. An "info" cable only
// draws the arrow of a value-stream map: counting it would turn the usual
// loop customer → control → supplier → process → customer into a cycle.
struct Grafo
{
    // Points into documento.nodos, so the document must outlive the graph and its node list must
    // not change meanwhile.
    QHash<QString, const Nodo *> indice;
    // Counted cables still to be satisfied per target; a missing key means zero. ordenar counts
    // these down, so a Grafo serves for one ordering only.
    QHash<QString, int> esperando;
    // Positions in documento.cables, ascending because the cables are scanned in order.
    QHash<QString, QList<int>> entran;
    QHash<QString, QList<int>> salen;
};

Grafo armarGrafo(const Documento &documento)
{
    Grafo g;
    g.indice.reserve(documento.nodos.size());
    for (const Nodo &n : documento.nodos) {
        // With a repeated id the first node wins, and cables naming that id reach only that one.
        if (!g.indice.contains(n.id))
            g.indice.insert(n.id, &n);
    }
    // Looked up once per node rather than once per cable.
    QHash<QString, const DefBloque *> definiciones;
    definiciones.reserve(g.indice.size());
    for (auto it = g.indice.cbegin(); it != g.indice.cend(); ++it)
        definiciones.insert(it.key(), buscarBloque(it.value()->tipo));

    for (qsizetype i = 0; i < documento.cables.size(); ++i) {
        const Cable &c = documento.cables.at(i);
        // A cable with an unknown end is dropped: if it counted, a missing source would keep its
        // target waiting for good.
        if (!g.indice.contains(c.de) || !g.indice.contains(c.a))
            continue;
        const DefBloque *destino = definiciones.value(c.a);
        const PinDef *entrada = destino ? buscarPin(destino->entradas, c.pinA) : nullptr;
        // Only a declared "info" input is left out. With an unknown block kind or pin, entrada is
        // null and the cable still counts.
        if (entrada && entrada->tipo == u"info"_s)
            continue;
        // Parallel cables between the same two nodes count separately here and in salen, so
        // ordenar takes off as many as were added.
        ++g.esperando[c.a];
        g.entran[c.a].append(int(i));
        g.salen[c.de].append(int(i));
    }
    return g;
}

// Kahn's order with a first-in first-out queue, so that ties fall to document
// order and, for one source, to the order of its cables.
QList<const Nodo *> ordenar(const Documento &documento, Grafo &g)
{
    QList<const Nodo *> cola;
    cola.reserve(g.indice.size());
    for (const Nodo &n : documento.nodos) {
        // Comparing addresses keeps out a later node with a repeated id, which would otherwise be
        // queued and run as well.
        if (g.indice.value(n.id) == &n && g.esperando.value(n.id) == 0)
            cola.append(&n);
    }
    // Walked by index because the list grows inside the loop, where an append could invalidate
    // iterators.
    for (qsizetype i = 0; i < cola.size(); ++i) {
        const QList<int> salen = g.salen.value(cola.at(i)->id);
        for (int indiceCable : salen) {
            const QString &a = documento.cables.at(indiceCable).a;
            // A node with two inputs goes 2, 1, 0 and is queued at the second. On a cycle the
            // count never reaches 0, so the node stays out of the list.
            int &falta = g.esperando[a];
            if (--falta == 0)
                cola.append(g.indice.value(a));
        }
    }
    return cola;
}

bool llevaPractica(const Resultado &r)
{
    for (const Valor &v : r.salidas) {
        const auto *t = std::get_if<std::shared_ptr<Tabla>>(&v);
        if (t && *t && (*t)->practica)
            return true;
    }
    return false;
}

// Every parameter of class "tabla" of every known block, with the node.
template<typename F>
void paraCadaTabla(const Documento &documento, F &&hacer)
{
    // All tables of one node come in a row, which the period cache in planDeLectura relies on.
    // Nodes with a repeated id are visited too.
    for (const Nodo &n : documento.nodos) {
        const DefBloque *def = buscarBloque(n.tipo);
        if (!def)
            continue;
        for (const ParamDef &p : def->params) {
            if (p.clase != u"tabla"_s)
                continue;
            const QJsonValue valor = n.params.value(p.id);
            const QString nombre = valor.isString() ? valor.toString() : QString();
            if (!nombre.isEmpty())
                hacer(n, nombre);
        }
    }
}

} // namespace

QStringList ordenDeEvaluacion(const Documento &documento)
{
    Grafo g = armarGrafo(documento);
    QStringList ids;
    for (const Nodo *n : ordenar(documento, g))
        ids.append(n->id);
    return ids;
}

Evaluacion evaluar(const Documento &documento, const Foto *foto, const QHash<QString, QVariantList> &selecciones)
{
    Evaluacion e;
    Grafo g = armarGrafo(documento);
    // The order does not depend on what the blocks return, so it is taken
    // whole before the first block runs.
    const QList<const Nodo *> cola = ordenar(documento, g);
    e.resultados.reserve(documento.nodos.size());
    for (const Nodo *n : cola) {
        e.resultados.insert(n->id, evaluarNodo(*n, documento, g.entran.value(n->id), g.indice, e, foto,
                                               selecciones));
    }
    for (const Nodo &n : documento.nodos) {
        // With A and B feeding each other and B feeding C, all three end here. The definition may
        // be null for an unknown kind, which falloDeBloque accepts.
        if (!e.resultados.contains(n.id))
            e.resultados.insert(n.id, falloDeBloque(buscarBloque(n.tipo), kCirculo));
    }
    for (const Resultado &r : std::as_const(e.resultados)) {
        if (llevaPractica(r)) {
            e.practica = true;
            break;
        }
    }
    resolverFlujo(documento, e);
    return e;
}

Resultado evaluarNodo(const Nodo &nodo, const Documento &documento, const QList<int> &cables,
                      const QHash<QString, const Nodo *> &indice, const Evaluacion &hastaAhora, const Foto *foto,
                      const QHash<QString, QVariantList> &selecciones)
{
    const DefBloque *def = buscarBloque(nodo.tipo);
    if (!def)
        return falloDeBloque(nullptr, u"Bloque no disponible"_s);

    Contexto contexto;
    contexto.nodoId = nodo.id;
    contexto.titulo = nodo.titulo;
    contexto.params = nodo.params;
    contexto.foto = foto;
    contexto.seleccion = selecciones.value(nodo.id);
    QString errorColumna;

    for (int i : cables) {
        const Cable &c = documento.cables.at(i);
        const auto fuente = hastaAhora.resultados.constFind(c.de);
        // In evaluar the queue has already stored every source; a caller passing partial results
        // gets a failure instead.
        if (fuente == hastaAhora.resultados.cend())
            return falloDeBloque(def, kFaltaDato);
        if (!fuente->error.isEmpty()) {
            // A flow keeps going through a failed block: the value-stream map
            // still draws its arrows and the flow pass reports the gap.
            const PinDef *entrada = buscarPin(def->entradas, c.pinA);
            if (!entrada || (entrada->tipo != u"flujo"_s && entrada->tipo != u"info"_s))
                return falloDeBloque(def, kFaltaDato);
        }
        QString error;
        Valor valor = valorDeSalida(*fuente, c.pinDe, error);
        // The first column error is kept but the loop goes on, so a failed source on a later cable
        // still takes precedence with its own message.
        if (!error.isEmpty() && errorColumna.isEmpty())
            errorColumna = error;
        // Cables into the same pin pile up in cable order. entradas and origenes grow together, so
        // the same position in both belongs to the same cable.
        contexto.entradas[c.pinA].append(std::move(valor));
        const Nodo *origen = indice.value(c.de);
        contexto.origenes[c.pinA].append(origen ? origen->titulo : QString());
    }
    if (!errorColumna.isEmpty())
        return falloDeBloque(def, errorColumna);
    // A kind without a function yields a default Resultado rather than a failure.
    return def->evaluar ? def->evaluar(contexto) : Resultado();
}

Resultado falloDeBloque(const DefBloque *definicion, const QString &mensaje)
{
    return definicion && definicion->visual ? vistaDeError(definicion->tipo, mensaje) : fallo(mensaje);
}

Valor valorDeSalida(const Resultado &resultado, const QString &pin, QString &error)
{
    const auto it = resultado.salidas.constFind(pin);
    // A pin the block set itself wins, even when its name starts with "col:".
    if (it != resultado.salidas.cend())
        return it.value();
    // An ordinary pin left unset is no error here: the reader receives a default Valor and decides
    // what its absence means.
    if (!pin.startsWith(u"col:"_s))
        return {};
    // Skips the four characters of the prefix: "col:peso" gives "peso".
    const QString nombre = pin.mid(4);
    const Valor tabla = resultado.salidas.value(u"tabla"_s);
    const auto *t = std::get_if<std::shared_ptr<Tabla>>(&tabla);
    if (t && *t) {
        const int columna = (*t)->columna(nombre);
        // Hands on the table pointer and a position, not a copy of the cells.
        if (columna >= 0)
            return ColumnaDeTabla{*t, columna};
    }
    // Reached both when the column is unknown and when there is no "tabla" output to look in.
    error = textoSinColumna(nombre);
    return {};
}

QHash<QString, Periodo> planDeLectura(const Documento &documento)
{
    QHash<QString, Periodo> plan;
    const Nodo *ultimo = nullptr;
    Periodo periodo;
    paraCadaTabla(documento, [&](const Nodo &n, const QString &tabla) {
        // One period per node, shared by all its tables.
        if (ultimo != &n) {
            // Nodes are told apart by address, so two nodes sharing an id still have their own
            // periods read.
            ultimo = &n;
            periodo = leerPeriodo(n.params);
        }
        const auto it = plan.find(tabla);
        if (it == plan.end())
            plan.insert(tabla, periodo);
        else
            *it = unirPeriodos(*it, periodo);
    });
    return plan;
}

QStringList tablasDe(const Documento &documento)
{
    QStringList tablas;
    QSet<QString> vistas;
    paraCadaTabla(documento, [&](const Nodo &, const QString &tabla) {
        // The set answers the lookup and the list keeps the order: tables A, B, A give A, B.
        if (!vistas.contains(tabla)) {
            vistas.insert(tabla);
            tablas.append(tabla);
        }
    });
    return tablas;
}

} // namespace tablero
