/*
 * Turns a stored graph into one evaluated plan. evaluarPrograma reads the nodes and cables, asks
 * the data source for the shifts, and lets recorrer take ready nodes from a heap, so that a block
 * runs only after those feeding it. Corrida holds what the blocks share on the way: the base
 * context, the picks and the results so far. Afterwards the results are read for the request
 * policy, the TV assignments and the cards. The policy step must come before the TV step, which
 * respects an error already set.
 */
#include "evaluacion.h"

#include "FuenteDatos.h"
#include "conflictos.h"
#include "grafoPrograma.h"
#include "turnos.h"

#include <queue>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The ready blocks: lower priority first, then the id as plain text. A heap
// gives the same order as sorting the list before every pick, without paying
// a sort per block.
struct Listo
{
    int prioridad;
    QString id;
    int indice;

    // A priority queue with std::greater keeps the smallest element on top, so this comparison
    // decides who leaves first. Priority 1 with id "z" goes before priority 2 with id "a"; between
    // two of priority 2, "a" goes before "b".
    bool operator>(const Listo &otro) const
    {
        if (prioridad != otro.prioridad)
            return prioridad > otro.prioridad;
        return id > otro.id;
    }
};

using ColaListos = std::priority_queue<Listo, std::vector<Listo>, std::greater<Listo>>;

// Built once per run and not changed afterwards. The outer lists are indexed by node position, and
// the cable numbers are positions in the program's cable list.
struct Dependencias
{
    QList<QSet<int>> predecesores;  // distinct nodes still awaited
    QList<QList<int>> salientes;    // cable indexes leaving each node, in cable order
    QList<QList<int>> entrantes;    // cable indexes entering each node, in cable order
};

// Two cables between the same pair of nodes make one predecessor but two entries in the cable
// lists. The lookups need no check, because leerPrograma keeps only cables whose two ends exist.
Dependencias contarDependencias(const Programa &p)
{
    const qsizetype n = p.nodos.size();
    Dependencias d{QList<QSet<int>>(n), QList<QList<int>>(n), QList<QList<int>>(n)};
    for (int i = 0; i < p.cables.size(); ++i) {
        const int desde = p.indice.value(p.cables.at(i).desde);
        const int hacia = p.indice.value(p.cables.at(i).hacia);
        d.predecesores[hacia].insert(desde);
        d.salientes[desde].append(i);
        d.entrantes[hacia].append(i);
    }
    return d;
}

Listo listo(const Programa &p, int i)
{
    const Nodo &n = p.nodos.at(i);
    // A node of unknown kind still needs a place in the queue, so that it is evaluated and reports
    // its error.
    return {n.def ? n.def->prioridad : 2, n.id, i};
}

// A named shift that already ended today runs for its occurrence later the
// same day, when it has one.
std::optional<OcurrenciaTurno> elegirTurno(const QList<Turno> &turnos, const QString &nombre, const QDateTime &ahora)
{
    if (nombre.isEmpty())
        return turnoActual(turnos, ahora);
    std::optional<OcurrenciaTurno> o = ultimoTurno(turnos, nombre, ahora);
    if (!o || o->fin > ahora)
        return o;
    const QDate hoy = ahora.toLocalTime().date();
    // Asks again as if it were the last second of today. The answer counts only if it is dated
    // today; otherwise the occurrence already ended stands.
    const std::optional<OcurrenciaTurno> luego = ultimoTurno(turnos, nombre, QDateTime(hoy, QTime(23, 59, 59)));
    if (luego && luego->fecha == hoy)
        return luego;
    return o;
}

// Builds the text that seeds the random picks. Seed 7 with the name Noche gives "7|Noche"; without
// a name it is "7|", the date and "|Noche" when that shift is running, or "7|", the local date and
// "|" when none is.
QByteArray textoSemilla(qint64 semilla, const QString &nombre, const std::optional<OcurrenciaTurno> &turno,
                        const QDateTime &ahora)
{
    QByteArray texto = QByteArray::number(semilla) + '|';
    if (!nombre.isEmpty())
        return texto + nombre.toUtf8();
    if (turno)
        return texto + turno->fecha.toString(Qt::ISODate).toUtf8() + '|' + turno->nombre.toUtf8();
    return texto + ahora.toLocalTime().date().toString(Qt::ISODate).toUtf8() + '|';
}

struct Corrida
{
    const Programa &programa;
    const Dependencias &dependencias;
    ContextoBloque base;
    // Every block gets a pointer to this one hash, so what one leaves here is there for those
    // evaluated later. The fixed order of the heap keeps that repeatable.
    QHash<QString, QSet<QString>> elegidos;
    QHash<QString, ResultadoBloque> resultados;
};

// Fills the inputs from the results upstream; an input fed by a failed block,
// or by an output its source did not set, marks the block `errorAntes`.
ResultadoBloque leerEntradas(Corrida &corrida, const Nodo &nodo, int indice, ContextoBloque &contexto)
{
    ResultadoBloque r;
    for (const PinBloque &pin : nodo.def->entradas) {
        // Creates the entry even when no cable arrives, so the block finds a list, perhaps empty,
        // for each of its pins.
        QList<Valor> &valores = contexto.entradas[pin.id];
        bool conCable = false;
        for (int i : corrida.dependencias.entrantes.at(indice)) {
            const Cable &cable = corrida.programa.cables.at(i);
            if (cable.entrada != pin.id)
                continue;
            conCable = true;
            const ResultadoBloque &origen = corrida.resultados[cable.desde];
            const auto salida = origen.salidas.constFind(cable.salida);
            if (origen.error.isEmpty() && !origen.errorAntes && salida != origen.salidas.cend())
                valores.append(*salida);
            else
                r.errorAntes = true;
        }
        // Only a pin limited to one cable is compulsory. A connected pin whose source failed is
        // not reported as missing, and the first missing pin gives the message.
        if (!conCable && !pin.varias && r.error.isEmpty())
            r.error = u"Falta la entrada %1"_s.arg(pin.nombre);
    }
    return r;
}

ResultadoBloque evaluarNodo(Corrida &corrida, int indice)
{
    const Nodo &nodo = corrida.programa.nodos.at(indice);
    ResultadoBloque r;
    if (!nodo.def) {
        r.error = u"Bloque desconocido: %1"_s.arg(nodo.tipo);
        return r;
    }
    // A copy per node, so the inputs of one block do not leak into the next.
    ContextoBloque contexto = corrida.base;
    contexto.idNodo = nodo.id;
    contexto.params = nodo.params;
    contexto.elegidos = &corrida.elegidos;
    r = leerEntradas(corrida, nodo, indice, contexto);
    if (!r.error.isEmpty()) {
        // The node's own missing input outranks a failure upstream, so the user sees what to mend
        // in this block.
        r.errorAntes = false;
        return r;
    }
    if (r.errorAntes)
        return r;
    const ResultadoBloque propio = nodo.def->evaluar(contexto);
    r.salidas = propio.salidas;
    r.error = propio.error;
    return r;
}

// Each evaluated node is struck off the awaited sets of its targets, and a target whose set
// empties joins the heap. The set must be a copy, as the dependencies are shared and constant.
void recorrer(Corrida &corrida)
{
    const Programa &p = corrida.programa;
    QList<QSet<int>> pendientes = corrida.dependencias.predecesores;
    ColaListos listos;
    for (int i = 0; i < p.nodos.size(); ++i) {
        if (pendientes.at(i).isEmpty())
            listos.push(listo(p, i));
    }
    while (!listos.empty()) {
        const int i = listos.top().indice;
        listos.pop();
        corrida.resultados.insert(p.nodos.at(i).id, evaluarNodo(corrida, i));
        for (int c : corrida.dependencias.salientes.at(i)) {
            const int hacia = p.indice.value(p.cables.at(c).hacia);
            // With two cables from A to B, the first removes A and may queue B; the second removes
            // nothing, so B is not queued twice.
            if (pendientes[hacia].remove(i) && pendientes.at(hacia).isEmpty())
                listos.push(listo(p, hacia));
        }
    }
    // What never became ready lies on a cycle of cables or is fed from one.
    for (const Nodo &n : p.nodos) {
        if (!corrida.resultados.contains(n.id))
            corrida.resultados[n.id].error = u"Este bloque está en un círculo"_s;
    }
}

void leerSolicitudes(const Programa &p, EvaluacionPrograma &e)
{
    QStringList ids;
    for (const Nodo &n : p.nodos) {
        if (n.tipo == u"solicitudes")
            ids.append(n.id);
    }
    if (ids.size() > 1) {
        e.errorTv = u"Solo puede haber un bloque Solicitudes por programación"_s;
        for (const QString &id : ids)
            e.resultados[id].error = e.errorTv;
    } else if (ids.size() == 1) {
        // A missing result or output ends as an empty text here, which leaves the default policy
        // in place.
        const QString politica = e.resultados.value(ids.first()).salidas.value(u"_politica"_s).texto;
        if (!politica.isEmpty())
            e.politica = politica;
    }
}

// The first error found stops the reading. With none, the assignments of all TV blocks are joined
// in node order and checked together, so a clash between two TV blocks is found and marked on each
// TV block.
void leerTv(const Programa &p, EvaluacionPrograma &e)
{
    QStringList tvs;
    for (const Nodo &n : p.nodos) {
        if (!n.def || !n.def->esTv)
            continue;
        tvs.append(n.id);
        if (!e.errorTv.isEmpty())
            break;
        const ResultadoBloque &r = e.resultados[n.id];
        if (!r.error.isEmpty())
            e.errorTv = r.error;
        else if (r.errorAntes)
            e.errorTv = u"Hay bloques con error antes de la TV"_s;
        else
            e.asignaciones.append(r.salidas.value(u"_tv"_s).asignaciones);
    }
    if (e.errorTv.isEmpty()) {
        const QString conflicto = conflictosEstaciones(e.asignaciones);
        if (!conflicto.isEmpty()) {
            e.errorTv = conflicto;
            for (const Nodo &n : p.nodos) {
                if (n.def && n.def->esTv)
                    e.resultados[n.id].error = conflicto;
            }
        }
    }
    // A plan gives all its assignments or none.
    if (!e.errorTv.isEmpty())
        e.asignaciones.clear();
}

// Cards do not depend on errorTv: a block without errors shows its cards even when the plan gives
// no assignments.
void leerTarjetas(const Programa &p, EvaluacionPrograma &e)
{
    for (const Nodo &n : p.nodos) {
        if (!n.def || !n.def->mostrarEnTablero)
            continue;
        const ResultadoBloque &r = e.resultados[n.id];
        if (r.error.isEmpty() && !r.errorAntes)
            e.tarjetas.append(r.salidas.value(u"_mostrar"_s).tarjetas);
    }
}

// The tables the blocks name in their parameters, each once.
QStringList tablasNombradas(const Programa &p)
{
    QStringList tablas;
    for (const Nodo &n : p.nodos) {
        if (!n.def)
            continue;
        for (const ParamBloque &param : n.def->params) {
            const QString tabla = n.params.value(param.id).toString();
            if (param.clase == u"tabla"_s && !tabla.isEmpty() && !tablas.contains(tabla))
                tablas.append(tabla);
        }
    }
    return tablas;
}

}  // namespace

EvaluacionPrograma evaluarPrograma(const QJsonObject &grafo, qint64 semilla, const QDateTime &ahora,
                                   FuenteDatos &fuente, const QString &turno)
{
    EvaluacionPrograma e;
    // The default for a graph without a request block, or whose block gives no policy.
    e.politica = u"interrumpe"_s;
    const Programa programa = leerPrograma(grafo);
    const QList<Turno> turnos = fuente.turnos(&e.errorFuente);
    e.turno = elegirTurno(turnos, turno, ahora);

    const Dependencias dependencias = contarDependencias(programa);
    Corrida corrida{programa, dependencias, {}, {}, {}};
    corrida.base.fuente = &fuente;
    corrida.base.ahora = ahora;
    corrida.base.turno = e.turno;
    corrida.base.turnos = turnos;
    corrida.base.semilla = textoSemilla(semilla, turno, e.turno, ahora);
    // The tables are announced before the first block runs, since the blocks read during the walk.
    fuente.anunciarTablas(tablasNombradas(programa));
    recorrer(corrida);
    // The blocks have read all they will: nothing stays held while the
    // results are gathered and used.
    fuente.terminarLecturas();
    e.resultados = corrida.resultados;

    leerSolicitudes(programa, e);
    leerTv(programa, e);
    leerTarjetas(programa, e);
    return e;
}
