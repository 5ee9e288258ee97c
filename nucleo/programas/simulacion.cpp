/*
 * Runs a simulation over a span of simulated time, driven by an agenda of timed actions. The
 * ordinary blocks are evaluated once at the start and their values put into the state maps of the
 * simulation nodes. Start hooks then schedule actions or emit pieces, and the main loop runs the
 * actions in time order, each delivery going straight through the cables to the receiving hooks.
 * State keys beginning with an underscore are internal: they carry inputs, parameters and errors,
 * and are stripped from the result.
 */
#include "simulacion.h"

#include "FuenteDatos.h"
#include "Programa.h"
#include "catalogo.h"
#include "evaluacion.h"
#include "grafoPrograma.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QSet>
#include <QTimeZone>
#include <QtEndian>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Bounds the work of one run and the memory of the per-piece histories.
constexpr qint64 kTopeAgentesCorrida = 2000000;
// The progress callback is asked after this many events: a run of 1200 calls it at 500 and at
// 1000.
constexpr qint64 kEventosPorAvisoCorrida = 500;

// State of a single run. The hooks get callbacks that capture this object, so it must stay alive
// and in place until correr returns. It keeps the data source by reference.
class CorridaSimulacion
{
public:
    CorridaSimulacion(const QDateTime &desde, const QDateTime &hasta, FuenteDatos &fuente, quint32 semilla)
        : m_desde(desde), m_hasta(hasta), m_hastaMs(hasta.toMSecsSinceEpoch()), m_fuente(fuente), m_semilla(semilla)
    {
    }

    ResultadoSimulacion correr(const QJsonObject &programa, const ProgresoSimulacion &progreso,
                               const BuscadorBloques &buscar);

private:
    // A node takes part in the simulation if it has either hook; recibe is narrower and asks
    // whether pieces can arrive at it.
    bool esSimulacion(int i) const
    {
        const DefBloque *def = m_programa.nodos.at(i).def;
        return def && (def->alIniciar || def->alLlegarAgente);
    }
    bool recibe(int i) const
    {
        const DefBloque *def = m_programa.nodos.at(i).def;
        return def && def->alLlegarAgente;
    }

    QString buscarCirculo() const;
    QString leerEntradas(const QJsonObject &programa);
    QString iniciar(const QJsonObject &programa);
    void escribirParametros(int i);
    ContextoSimulacion contexto(int i, const QDateTime &ahora);
    void entregar(int desde, const QString &salida, Agente agente);
    void programar(const QDateTime &hora, std::function<void()> accion);
    void registrarError(const QString &error);

    QDateTime m_desde;
    QDateTime m_hasta;
    qint64 m_hastaMs;
    FuenteDatos &m_fuente;
    quint32 m_semilla;

    Programa m_programa;
    // Per node, the cables leaving it and the position of each cable's target.
    std::vector<std::vector<int>> m_salientes;
    std::vector<int> m_destinoCable;
    std::vector<quint32> m_semillas;
    // Sized once: hooks keep references to their node's map for the whole run.
    std::vector<QVariantMap> m_estados;
    // Marks the simulation nodes, whose visible state goes into the result even if it is empty.
    std::vector<bool> m_conEstado;
    // Keyed by instant; a multimap puts an equal key behind those already in.
    std::multimap<qint64, std::function<void()>> m_agenda;
    // Serves both as the count of pieces and as the source of their ids, which therefore start at
    // 1.
    qint64 m_agentes = 0;
    // Once set, deliveries stop and the main loop ends.
    bool m_conError = false;
    QString m_error;
};

// Stored graphs may be edited outside the canvas, which is what keeps circles
// out; a piece handed round one would never stop.
QString CorridaSimulacion::buscarCirculo() const
{
    const int n = int(m_programa.nodos.size());
    std::vector<char> marca(size_t(n), 0); // 0 sin visitar, 1 en el camino, 2 terminado
    for (int inicio = 0; inicio < n; ++inicio) {
        // A node that cannot receive pieces cannot lie on a circle of them, so the walk neither
        // starts at one nor passes through one.
        if (marca[size_t(inicio)] != 0 || !recibe(inicio))
            continue;
        // Iterative depth-first walk: (node, next outgoing cable to try).
        std::vector<std::pair<int, size_t>> pila{{inicio, 0}};
        marca[size_t(inicio)] = 1;
        while (!pila.empty()) {
            auto &[nodo, siguiente] = pila.back();
            const std::vector<int> &salen = m_salientes[size_t(nodo)];
            if (siguiente == salen.size()) {
                marca[size_t(nodo)] = 2;
                pila.pop_back();
                continue;
            }
            // The counter must advance before the push below, which may move the stack's storage
            // and leave both references dangling.
            const int hacia = m_destinoCable[size_t(salen[siguiente++])];
            if (!recibe(hacia) || marca[size_t(hacia)] == 2)
                continue;
            // Meeting a node still on the path closes a circle: in A → B → C → B, the cable from C
            // finds B with mark 1. If A leads to D through both B and C, D already has mark 2 the
            // second time and passes.
            if (marca[size_t(hacia)] == 1)
                return u"Los cables de piezas hacen un círculo en «%1»"_s.arg(m_programa.nodos.at(hacia).def->nombre);
            marca[size_t(hacia)] = 1;
            pila.push_back({hacia, 0});
        }
    }
    return {};
}

// Evaluates the ordinary part once and hands its values to the simulation
// nodes. Empty, or the error that ends the run.
QString CorridaSimulacion::leerEntradas(const QJsonObject &programa)
{
    const Programa &p = m_programa;
    QSet<QString> ordinarios;
    QJsonArray nodos;
    for (const QJsonValue &v : programa.value(u"nodos"_s).toArray()) {
        const QJsonObject o = v.toObject();
        const QString id = o.value(u"id"_s).toString();
        const int i = p.indice.value(id, -1);
        // A repeated id is taken once, the first time, to match the node that leerPrograma kept.
        if (i < 0 || ordinarios.contains(id))
            continue;
        const DefBloque *def = p.nodos.at(i).def;
        if (!def || def->alIniciar || def->alLlegarAgente || def->soloSimulacion)
            continue;
        ordinarios.insert(id);
        nodos.append(o);
    }
    EvaluacionPrograma evaluacion;
    if (!nodos.isEmpty()) {
        QJsonArray cables;
        for (const Cable &c : p.cables) {
            // Cables with a simulation node at either end are left out, since that node is not in
            // the part evaluated here.
            if (ordinarios.contains(c.desde) && ordinarios.contains(c.hacia))
                cables.append(QJsonObject{{u"desde"_s, c.desde}, {u"salida"_s, c.salida}, {u"hacia"_s, c.hacia},
                                          {u"entrada"_s, c.entrada}});
        }
        const QJsonObject parte{{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, cables}};
        // Evaluated with seed 0, at the start of the span and for the shift running then, so the
        // run's own seed does not alter the ordinary values.
        evaluacion = evaluarPrograma(parte, 0, m_desde, m_fuente, QString());
    }
    for (int i = 0; i < p.nodos.size(); ++i) {
        if (!esSimulacion(i))
            continue;
        QVariantMap &estado = m_estados[size_t(i)];
        m_conEstado[size_t(i)] = true;
        for (const Cable &c : p.cables) {
            if (c.hacia != p.nodos.at(i).id || !ordinarios.contains(c.desde))
                continue;
            const ResultadoBloque r = evaluacion.resultados.value(c.desde);
            const auto valor = r.salidas.constFind(c.salida);
            // A source that failed, had a failure before it or did not set this output ends the
            // run. Only the first case has a text of its own; the others say that there is no
            // value.
            if (!r.error.isEmpty() || r.errorAntes || valor == r.salidas.cend()) {
                const Nodo &origen = p.nodos.at(p.indice.value(c.desde));
                return u"Revisa «%1»: %2"_s.arg(origen.def->nombre, r.error.isEmpty() ? u"no tiene valor"_s : r.error);
            }
            estado.insert(u"_ent_"_s + c.entrada, valorComoMapa(*valor));
        }
    }
    return {};
}

// The prefix keeps a parameter apart from the keys a hook chooses for itself; parametroNodo reads
// it back.
void CorridaSimulacion::escribirParametros(int i)
{
    QVariantMap &estado = m_estados[size_t(i)];
    const QVariantMap &params = m_programa.nodos.at(i).params;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        estado.insert(u"_param_"_s + it.key(), it.value());
    estado.insert(u"_desde"_s, m_desde);
    estado.insert(u"_hasta"_s, m_hasta);
}

// Gives a hook its view of the run at one moment. Pieces emitted through it leave from node i, and
// the seed is the same at each call for that node.
ContextoSimulacion CorridaSimulacion::contexto(int i, const QDateTime &ahora)
{
    ContextoSimulacion c;
    c.ahora = ahora;
    c.fuente = &m_fuente;
    c.emitir = [this, i](const QString &salida, const Agente &agente) { entregar(i, salida, agente); };
    c.programar = [this](const QDateTime &hora, std::function<void()> accion) { programar(hora, std::move(accion)); };
    c.semilla = m_semillas[size_t(i)];
    return c;
}

// The first error is kept, as later ones may only follow from it.
void CorridaSimulacion::registrarError(const QString &error)
{
    if (m_conError)
        return;
    m_conError = true;
    m_error = error;
}

// Synchronous and depth first: everything behind a block sees the piece
// before that block's next cable is served.
void CorridaSimulacion::entregar(int desde, const QString &salida, Agente agente)
{
    if (m_conError)
        return;
    // Id 0 means a new piece. One passed on with its id keeps it and is not counted again.
    if (agente.id == 0) {
        // Piece number 2000000 is still delivered; the next one ends the run.
        if (++m_agentes > kTopeAgentesCorrida) {
            registrarError(u"El rango es demasiado grande"_s);
            return;
        }
        agente.id = m_agentes;
    }
    for (int c : m_salientes[size_t(desde)]) {
        const Cable &cable = m_programa.cables.at(c);
        if (cable.salida != salida)
            continue;
        const int hacia = m_destinoCable[size_t(c)];
        if (!recibe(hacia))
            continue;
        QVariantMap &estado = m_estados[size_t(hacia)];
        ContextoSimulacion ctx = contexto(hacia, agente.hora);
        m_programa.nodos.at(hacia).def->alLlegarAgente(ctx, cable.entrada, agente, estado);
        // A hook reports failure by leaving "_error" in its state, as it has no return value for
        // it.
        const auto error = estado.constFind(u"_error"_s);
        if (error != estado.cend()) {
            registrarError(error->toString());
            return;
        }
        // A delivery nested inside the hook may have failed even though this node's own state has
        // no error.
        if (m_conError)
            return;
    }
}

// The ordinary part's values and the start of every starting block. Empty, or
// the error that ends the run.
QString CorridaSimulacion::iniciar(const QJsonObject &programa)
{
    const QString entradas = leerEntradas(programa);
    if (!entradas.isEmpty())
        return entradas;
    for (int i = 0; i < int(m_programa.nodos.size()); ++i) {
        const DefBloque *def = m_programa.nodos.at(i).def;
        if (!def || !def->alIniciar)
            continue;
        // The start hook may read its parameters, so they must be in the state before it runs.
        escribirParametros(i);
        QVariantMap &estado = m_estados[size_t(i)];
        ContextoSimulacion ctx = contexto(i, m_desde);
        def->alIniciar(ctx, estado);
        const auto error = estado.constFind(u"_error"_s);
        if (error != estado.cend())
            return error->toString();
    }
    return {};
}

void CorridaSimulacion::programar(const QDateTime &hora, std::function<void()> accion)
{
    // An event without a valid time has no place on the clock.
    if (!hora.isValid() || !accion)
        return;
    m_agenda.emplace(hora.toMSecsSinceEpoch(), std::move(accion));
}

// Prepares the tables indexed by node and cable, refuses circles, starts the blocks and then
// empties the agenda in time order. The order matters: the circle search needs the cable tables,
// and the hooks need the states and seeds already sized.
ResultadoSimulacion CorridaSimulacion::correr(const QJsonObject &programa, const ProgresoSimulacion &progreso,
                                             const BuscadorBloques &buscar)
{
    m_programa = leerPrograma(programa);
    // Replaces the definitions leerPrograma found with those of the lookup passed in, which
    // decides what counts as a simulation node in this run.
    for (Nodo &n : m_programa.nodos)
        n.def = buscar(n.tipo);
    const size_t n = size_t(m_programa.nodos.size());
    m_salientes.assign(n, {});
    m_destinoCable.assign(size_t(m_programa.cables.size()), -1);
    for (int c = 0; c < m_programa.cables.size(); ++c) {
        const Cable &cable = m_programa.cables.at(c);
        m_salientes[size_t(m_programa.indice.value(cable.desde))].push_back(c);
        m_destinoCable[size_t(c)] = m_programa.indice.value(cable.hacia);
    }
    m_estados.assign(n, {});
    m_conEstado.assign(n, false);
    m_semillas.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        m_semillas[i] = semillaNodo(m_semilla, m_programa.nodos.at(qsizetype(i)).id);

    const QString circulo = buscarCirculo();
    if (!circulo.isEmpty())
        return resultadoConError(circulo);
    // Only the start reads the plant: nothing stays held while the run goes on.
    const QString inicio = iniciar(programa);
    // Called before the error is looked at, so reading also ends when the start fails.
    m_fuente.terminarLecturas();
    if (!inicio.isEmpty())
        return resultadoConError(inicio);
    // Blocks with a start hook already received their parameters in iniciar.
    for (int i = 0; i < int(n); ++i) {
        const DefBloque *def = m_programa.nodos.at(i).def;
        if (def && def->alLlegarAgente && !def->alIniciar)
            escribirParametros(i);
    }

    ResultadoSimulacion r;
    qint64 eventos = 0;
    while (!m_agenda.empty() && !m_conError) {
        const auto primero = m_agenda.begin();
        const qint64 hora = primero->first;
        // An event exactly at the end still runs. The agenda is sorted, so the first one beyond it
        // means the rest are too late as well.
        if (hora > m_hastaMs)
            break;
        // The action is moved out and its entry erased before it runs, because it may itself add
        // events to the agenda.
        const std::function<void()> accion = std::move(primero->second);
        m_agenda.erase(primero);
        accion();
        if (++eventos % kEventosPorAvisoCorrida == 0 && progreso && !progreso(horaSimulada(hora, m_desde))) {
            r.detenida = true;
            // A stop requested by the callback is not an error: the result still counts as good
            // and holds the states reached so far, with detenida set.
            break;
        }
    }
    m_agenda.clear();
    r.piezas = m_agentes;
    if (m_conError) {
        // A failed run reports its error and the piece count, but no states.
        r.error = m_error;
        return r;
    }
    r.bien = true;
    for (size_t i = 0; i < n; ++i) {
        if (!m_conEstado[i])
            continue;
        QVariantMap visible;
        for (auto it = m_estados[i].cbegin(); it != m_estados[i].cend(); ++it) {
            if (!it.key().startsWith(u'_'))
                visible.insert(it.key(), it.value());
        }
        r.estados.insert(m_programa.nodos.at(qsizetype(i)).id, visible);
    }
    return r;
}

} // namespace

ResultadoSimulacion correrSimulacion(const QJsonObject &programa, const QDateTime &desde, const QDateTime &hasta,
                                     FuenteDatos &fuente, quint32 semilla, const ProgresoSimulacion &progreso)
{
    return correrSimulacion(programa, desde, hasta, fuente, semilla, progreso, buscarBloque);
}

ResultadoSimulacion correrSimulacion(const QJsonObject &programa, const QDateTime &desde, const QDateTime &hasta,
                                     FuenteDatos &fuente, quint32 semilla, const ProgresoSimulacion &progreso,
                                     const BuscadorBloques &buscar)
{
    // Both times must be valid before they are compared. A span of zero length is refused too.
    if (!desde.isValid() || !hasta.isValid())
        return resultadoConError(u"Elige las horas Desde y Hasta"_s);
    if (hasta <= desde)
        return resultadoConError(u"La hora de «Hasta» tiene que ser después de «Desde»"_s);
    CorridaSimulacion corrida(desde, hasta, fuente, semilla);
    // An empty lookup falls back to the catalogue.
    return corrida.correr(programa, progreso, buscar ? buscar : BuscadorBloques(buscarBloque));
}

// Mixes the run's seed with the first four bytes of the id's SHA-1. The result depends on nothing
// else, so adding or reordering other nodes leaves a node's seed alone, while renaming its id
// changes it. Reading the bytes as big-endian gives the same number on every machine.
quint32 semillaNodo(quint32 semilla, const QString &idNodo)
{
    const QByteArray digest = QCryptographicHash::hash(idNodo.toUtf8(), QCryptographicHash::Sha1);
    return semilla ^ qFromBigEndian<quint32>(digest.constData());
}

// The form in which an ordinary value reaches a hook: "tipo" says which other keys to expect.
// Kinds without a case here become "ninguno", with no value.
QVariantMap valorComoMapa(const Valor &valor)
{
    switch (valor.tipo) {
    case Valor::TipoNumero:
        return {{u"tipo"_s, u"numero"_s}, {u"numero"_s, valor.numero}};
    case Valor::TipoTexto:
        return {{u"tipo"_s, u"texto"_s}, {u"texto"_s, valor.texto}};
    case Valor::TipoSino:
        return {{u"tipo"_s, u"sino"_s}, {u"siNo"_s, valor.sino}};
    case Valor::TipoRenglon: {
        QVariantMap m{{u"tipo"_s, u"renglon"_s},
                      {u"tabla"_s, valor.renglon.tabla},
                      {u"llave"_s, valor.renglon.clave},
                      {u"texto"_s, valor.renglon.texto}};
        // A row has "numero" only when it can be read as a number, so a hook must test for the
        // key.
        if (const std::optional<double> numero = valor.comoNumero())
            m.insert(u"numero"_s, *numero);
        return m;
    }
    default:
        return {{u"tipo"_s, u"ninguno"_s}};
    }
}

ResultadoSimulacion resultadoConError(const QString &error)
{
    ResultadoSimulacion r;
    r.error = error;
    return r;
}

// Rebuilds a time from the agenda's milliseconds in the same time zone or offset as the model, so
// that hours shown to the user match those chosen for the span. Without this, a start given in UTC
// would come back in local time.
QDateTime horaSimulada(qint64 ms, const QDateTime &como)
{
    switch (como.timeSpec()) {
    case Qt::UTC:
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    case Qt::OffsetFromUTC:
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, como.offsetFromUtc());
    case Qt::TimeZone:
        return QDateTime::fromMSecsSinceEpoch(ms, como.timeZone());
    case Qt::LocalTime:
        break;
    }
    return QDateTime::fromMSecsSinceEpoch(ms);
}

// Gives an invalid QVariant when the node has no such parameter.
QVariant parametroNodo(const QVariantMap &estado, const QString &idParam)
{
    return estado.value(u"_param_"_s + idParam);
}
