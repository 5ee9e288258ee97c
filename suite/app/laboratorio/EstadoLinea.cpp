/*
 * Moves a line of machines through simulated time by jumping to the next instant at which a piece
 * is finished or a stop ends. At each instant avanzar adds the elapsed time to the running pieces,
 * counts those that are complete and applies the state rules again, collecting each change as it
 * goes. Good pieces of one machine are the material of the next, and stock waiting there can hold
 * the earlier one back. New parameters and stops are just stored until avanzar evaluates them. The
 * JSON functions carry clock, seed and machine states; machines, parameters and codes must be
 * supplied again on reading.
 */
#include "EstadoLinea.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Beyond this a value read from the schema is a typing slip, not a cycle or
// a step: cut there so that no conversion to an integer overflows.
constexpr double kTopeMsLinea = 1e15;

qint64 msDeSegundosLinea(double segundos)
{
    const double ms = segundos * 1000.0;
    if (!(ms > 0))  // negative, zero and NaN advance nothing
        return 0;
    return std::llround(std::min(ms, kTopeMsLinea));
}

// The unsigned product and sum wrap modulo 2^32, which is part of the generator: a wider type
// would give another sequence.
quint32 siguienteLcgLinea(quint32 x)
{
    return x * 1664525u + 1013904223u;
}

} // namespace

// m_maquinas, m_estados and m_ciclosMs share one index, so all three must keep the same length and
// order.
EstadoLinea::EstadoLinea(const QList<ParametrosMaquina> &maquinas, const ParametrosLinea &parametros,
                         const CodigosEstado &codigos, quint32 semilla, const QDateTime &reloj)
    : m_maquinas(maquinas)
    , m_parametros(parametros)
    , m_codigos(codigos)
    , m_semilla(semilla)
    , m_relojMs(reloj.toMSecsSinceEpoch())
    , m_estados(maquinas.size())
{
    m_ciclosMs.reserve(maquinas.size());
    for (const ParametrosMaquina &p : maquinas)
        m_ciclosMs.append(cicloMs(p.cicloSeg));
}

// The floor of 1 ms keeps avanzar finite: with a cycle of 0 a piece would finish at the instant it
// began, again and again, and the clock would never move. So 0.0004 s, which rounds to 0 ms,
// counts as 1 ms.
qint64 EstadoLinea::cicloMs(double cicloSeg)
{
    return std::max<qint64>(msDeSegundosLinea(cicloSeg), 1);
}

void EstadoLinea::fijarParametros(const ParametrosLinea &parametros)
{
    m_parametros = parametros;
}

// The piece in progress keeps its avanceMs, so the stop delays it and does not restart it.
void EstadoLinea::fijarParadaHasta(int indice, const QDateTime &hasta)
{
    if (indice < 0 || indice >= m_estados.size())
        return;
    m_estados[indice].paradaHastaMs = hasta.isValid() ? hasta.toMSecsSinceEpoch() : 0;
}

QDateTime EstadoLinea::reloj() const
{
    return QDateTime::fromMSecsSinceEpoch(m_relojMs, Qt::UTC);
}

qint64 EstadoLinea::limiteKanban() const
{
    const ParametrosLinea &p = m_parametros;
    // A container of no pieces would divide by zero. With a limit of 0, a machine that follows the
    // kanban starts nothing while the stock ahead is zero or more.
    if (p.piezasContenedor <= 0)
        return 0;
    // The 1e-9 keeps an exact quotient from rounding up to one card more.
    const double cociente = (p.reposicionHoras * p.demandaPzasHora) * (p.margen + 1.0) / p.piezasContenedor - 1e-9;
    // For example, 2 h at 60 pieces per hour with a margin of 0.1 is 132 pieces; in containers of
    // 25 that is 5.28, so 6 cards and a limit of 150.
    const double tarjetas = std::ceil(cociente);
    if (!(tarjetas > 0))
        return 0;
    // Both factors then fit in an int, so their 64-bit product cannot overflow.
    const qint64 cartas = tarjetas >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                       : static_cast<qint64>(tarjetas);
    return qint64(p.piezasContenedor) * cartas;
}

// Needs i of at least 1, since it reads the machine before. With 10 good pieces from that one, 5
// of initial stock, and 8 good and 1 bad made here, 6 remain.
qint64 EstadoLinea::disponible(int i) const
{
    // The piece in progress is still counted: material is taken only when a
    // piece completes.
    return m_estados[i - 1].buenas + m_maquinas[i].inventarioInicial - m_estados[i].buenas - m_estados[i].malas;
}

CambioMaquina EstadoLinea::cambio(int i) const
{
    const EstadoMaquina &e = m_estados[i];
    return CambioMaquina{i + 1, reloj(), e.buenas, e.malas, e.estado};
}

// The first rule that matches wins: stop, piece in progress, lack of material, kanban. A piece
// already begun is thus finished even if the limit has since been reached. Only counts of finished
// pieces enter the rules, so a start in this loop does not alter the decision for another machine.
void EstadoLinea::evaluar(QList<CambioMaquina> &cambios)
{
    const int m = int(m_estados.size());
    const qint64 limite = limiteKanban();
    for (int i = 0; i < m; ++i) {
        EstadoMaquina &e = m_estados[i];
        int codigo;
        bool empezar = false;
        // enCurso stays as it was, so the piece resumes when the stop ends.
        if (m_relojMs < e.paradaHastaMs)
            codigo = m_codigos.falla;
        else if (e.enCurso)
            codigo = m_codigos.produccion;
        else if (i > 0 && disponible(i) <= 0)
            codigo = m_codigos.sinMaterial;
        else if (!m_parametros.siguenKanban || i == m - 1 || disponible(i + 1) < limite) {
            codigo = m_codigos.produccion;
            empezar = true;
        } else
            codigo = m_codigos.esperaKanban;
        if (empezar) {
            e.enCurso = true;
            e.avanceMs = 0;
        }
        if (codigo != e.estado) {
            e.estado = codigo;
            cambios.append(cambio(i));
        }
    }
}

// Takes one draw per finished piece, in machine order within an instant, so the sequence of draws
// is repeatable from the seed. As u lies in [0, 1), a fraction of 0 never gives a bad piece and 1
// always does.
void EstadoLinea::sacarPieza(int i)
{
    m_semilla = siguienteLcgLinea(m_semilla);
    const double u = double(m_semilla) / 4294967296.0;
    EstadoMaquina &e = m_estados[i];
    if (m_maquinas[i].fraccionMalas > u)
        ++e.malas;
    else
        ++e.buenas;
    ++e.n;
}

QList<CambioMaquina> EstadoLinea::avanzar(double segundos)
{
    QList<CambioMaquina> cambios;
    const qint64 paso = msDeSegundosLinea(segundos);
    const qint64 objetivo = paso > std::numeric_limits<qint64>::max() - m_relojMs ? std::numeric_limits<qint64>::max()
                                                                                  : m_relojMs + paso;
    // Parameters or stops set since the last call act from here, before any time passes.
    evaluar(cambios);
    const int m = int(m_estados.size());
    // With one machine of 2 s per cycle, starting idle, 5 s take three jumps, to 2000, 4000 and
    // 5000 ms; two pieces finish and the third keeps 1000 ms of progress.
    while (m_relojMs < objetivo) {
        ++m_saltos;
        if (m == 0) {
            m_relojMs = objetivo;
            break;
        }
        qint64 siguiente = objetivo;
        for (int i = 0; i < m; ++i) {
            const EstadoMaquina &e = m_estados[i];
            if (e.enCurso && m_relojMs >= e.paradaHastaMs)
                siguiente = std::min(siguiente, m_relojMs + std::max<qint64>(0, m_ciclosMs[i] - e.avanceMs));
            else if (m_relojMs < e.paradaHastaMs)
                siguiente = std::min(siguiente, e.paradaHastaMs);
        }
        const qint64 salto = siguiente - m_relojMs;
        // Must run before the clock moves: a machine whose stop ends at siguiente has not worked
        // during this jump.
        for (EstadoMaquina &e : m_estados) {
            if (e.enCurso && m_relojMs >= e.paradaHastaMs)
                e.avanceMs += salto;
        }
        m_relojMs = siguiente;
        for (int i = 0; i < m; ++i) {
            EstadoMaquina &e = m_estados[i];
            // A stopped machine keeps its piece, even one a saved state
            // brought back already complete: it finishes when the stop ends.
            if (!e.enCurso || e.avanceMs < m_ciclosMs[i] || m_relojMs < e.paradaHastaMs)
                continue;
            e.enCurso = false;
            e.avanceMs = 0;
            sacarPieza(i);
            // Recorded before the rules run again, so the event carries the state in which the
            // piece was made.
            cambios.append(cambio(i));
        }
        evaluar(cambios);
    }
    return cambios;
}

// Counters, clock and seed are written as text because a JSON number read as a double is exact
// only up to 2^53.
QJsonObject estadoAJson(const EstadoLinea &estado)
{
    QJsonArray maquinas;
    for (const EstadoMaquina &e : estado.estados()) {
        maquinas.append(QJsonObject{
            {u"buenas"_s, QString::number(e.buenas)},
            {u"malas"_s, QString::number(e.malas)},
            {u"n"_s, QString::number(e.n)},
            {u"avanceMs"_s, QString::number(e.avanceMs)},
            {u"enCurso"_s, e.enCurso},
            {u"paradaHastaMs"_s, QString::number(e.paradaHastaMs)},
            {u"estado"_s, e.estado},
        });
    }
    return QJsonObject{
        {u"maquinas"_s, maquinas},
        {u"relojMs"_s, QString::number(estado.relojMs())},
        {u"semilla"_s, QString::number(estado.semilla())},
    };
}

qint64 enteroJson(const QJsonValue &valor)
{
    // Text that is not a whole decimal number in range gives 0, not an error.
    if (valor.isString()) {
        bool ok = false;
        const qint64 n = valor.toString().toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    const double d = std::trunc(valor.toDouble());
    // 2^63 itself is not a qint64: the comparison keeps the cast defined.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

std::optional<EstadoLinea> estadoDesdeJson(const QJsonObject &json, const QList<ParametrosMaquina> &maquinas,
                                           const ParametrosLinea &parametros, const CodigosEstado &codigos)
{
    // States are matched to machines by position, so a different number of machines rejects the
    // saved line.
    const QJsonValue lista = json.value(u"maquinas"_s);
    if (!lista.isArray() || lista.toArray().size() != maquinas.size() || !json.contains(u"relojMs"_s)
        || !json.contains(u"semilla"_s))
        return std::nullopt;
    const quint32 semilla = static_cast<quint32>(enteroJson(json.value(u"semilla"_s)));
    EstadoLinea linea(maquinas, parametros, codigos, semilla, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    linea.m_relojMs = enteroJson(json.value(u"relojMs"_s));
    const QJsonArray arreglo = lista.toArray();
    for (int i = 0; i < arreglo.size(); ++i) {
        const QJsonObject o = arreglo.at(i).toObject();
        EstadoMaquina &e = linea.m_estados[i];
        e.buenas = enteroJson(o.value(u"buenas"_s));
        e.malas = enteroJson(o.value(u"malas"_s));
        e.n = enteroJson(o.value(u"n"_s));
        e.avanceMs = enteroJson(o.value(u"avanceMs"_s));
        e.paradaHastaMs = enteroJson(o.value(u"paradaHastaMs"_s));
        if (e.buenas < 0 || e.malas < 0 || e.n < 0 || e.avanceMs < 0)
            return std::nullopt;
        // If the cycle is now shorter, 1800 ms saved against a new cycle of 1500 becomes 1500, and
        // the piece finishes without a negative wait.
        e.avanceMs = std::min(e.avanceMs, linea.m_ciclosMs[i]);
        const QJsonValue enCurso = o.value(u"enCurso"_s);
        e.enCurso = enCurso.isBool() && enCurso.toBool();
        const QJsonValue estado = o.value(u"estado"_s);
        const double d = estado.toDouble();
        const bool entero = estado.isDouble() && std::trunc(d) == d && d >= std::numeric_limits<int>::min()
                            && d <= std::numeric_limits<int>::max();
        // With -1 the next evaluation differs from the saved state and reports the machine's state
        // afresh.
        e.estado = entero ? int(d) : -1;
    }
    return linea;
}
