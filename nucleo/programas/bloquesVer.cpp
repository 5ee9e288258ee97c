/*
 * Records the pieces that reach a table view and turns them into rows. Each arrival adds one entry
 * to three parallel columns, with its station stored as a position in a list of names, and then
 * leaves through the output pin. The history hangs from a shared pointer in the node's state, so
 * new pieces are added in place. Readers fetch it from there and build one row per piece or one
 * per clock hour.
 */
#include "HistorialAgentes.h"
#include "bloquesLaboratorio.h"
#include "familiasBloques.h"
#include "soloLaboratorio.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMsHoraVista = 3600 * 1000;
// Positions are 16 bits wide; a name beyond the last one they can hold is
// recorded at a position no name has, so it reads as an empty station
// rather than as another station's name.
constexpr qsizetype kMaxNombresVista = std::numeric_limits<quint16>::max();

QVariantMap opcionFilasVista(int n)
{
    return {{u"valor"_s, n}, {u"texto"_s, u"%1 filas"_s.arg(n)}};
}

QString claveHistorialVista()
{
    return u"historial"_s;
}

// Finds the position of a station's name and adds the name the first time it appears. The last
// position used is tried first, so a run of pieces from one station does not search the list.
quint16 posicionEstacionVista(HistorialAgentes &h, const QString &estacion)
{
    if (h.ultimaEstacion >= 0 && h.nombres.at(h.ultimaEstacion) == estacion)
        return quint16(h.ultimaEstacion);
    qsizetype i = h.nombres.indexOf(estacion);
    if (i < 0) {
        // A full list has 65535 names at positions 0 to 65534, which leaves 65535 free to mean no
        // name. The last position is not updated here, so it stays inside the list.
        if (h.nombres.size() >= kMaxNombresVista)
            return quint16(kMaxNombresVista);
        h.nombres.append(estacion);
        i = h.nombres.size() - 1;
    }
    h.ultimaEstacion = i;
    return quint16(i);
}

QString nombreEstacionVista(const HistorialAgentes &h, qsizetype i)
{
    const quint16 pos = h.estaciones[size_t(i)];
    return pos < h.nombres.size() ? h.nombres.at(pos) : QString();
}

// The instant at which the piece's local clock hour began. On the night the
// clocks go back both runs of the repeated hour resolve to the earlier one,
// so they share a row.
qint64 inicioHoraVista(qint64 ms)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    const QTime t = local.time();
    // Takes off the part of the hour already gone: at 14:37:05.250 that is 2225250 ms, which
    // leaves 14:00.
    const qint64 inicio = ms - (qint64(t.minute()) * 60000 + qint64(t.second()) * 1000 + t.msec());
    // If clocks go from 03:00 back to 02:00, a piece in the second run has its hour start at the
    // second 02:00. One hour earlier the clock also read 02:00, so that first start is returned.
    // On other hours the clock read a different hour and the test fails.
    const QDateTime antes = QDateTime::fromMSecsSinceEpoch(inicio - kMsHoraVista);
    if (antes.date() == local.date() && antes.time() == QTime(t.hour(), 0))
        return inicio - kMsHoraVista;
    return inicio;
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
    // registrarEnHistorial emits on this id, so both must stay the same.
    def.salidas = {{u"piezas"_s, u"Piezas"_s, u"agentes"_s, false}};
    def.params = {{u"filas"_s, u"Filas a la vista"_s, u"opcion"_s, QString(),
                   QVariantList{opcionFilasVista(3), opcionFilasVista(5), opcionFilasVista(7)}}};
    def.evaluar = soloLaboratorio;
    def.alLlegarAgente = registrarEnHistorial;
    catalogo.append(def);
}

void registrarEnHistorial(ContextoSimulacion &contexto, const QString &, const Agente &agente, QVariantMap &estado)
{
    QSharedPointer<HistorialAgentes> h = historialDe(estado);
    // The history is created by the first piece; until then readers find none and answer 0 or
    // empty.
    if (!h) {
        h = QSharedPointer<HistorialAgentes>::create();
        estado.insert(claveHistorialVista(), QVariant::fromValue(h));
    }
    const quint16 pos = posicionEstacionVista(*h, agente.estacion);
    // The three columns grow together, so one index means the same piece in all of them. Readers
    // check bounds against the hours alone.
    h->horas.push_back(agente.hora.toMSecsSinceEpoch());
    h->rechazos.push_back(agente.rechazo ? 1 : 0);
    h->estaciones.push_back(pos);
    if (contexto.emitir)
        contexto.emitir(u"piezas"_s, agente);
}

// Returns null when the key is missing or holds another type, so callers must test it before use.
QSharedPointer<HistorialAgentes> historialDe(const QVariantMap &estado)
{
    const auto it = estado.constFind(claveHistorialVista());
    if (it == estado.cend() || it->metaType() != QMetaType::fromType<QSharedPointer<HistorialAgentes>>())
        return {};
    return it->value<QSharedPointer<HistorialAgentes>>();
}

qint64 totalHistorial(const QVariantMap &estado)
{
    const QSharedPointer<HistorialAgentes> h = historialDe(estado);
    return h ? qint64(h->horas.size()) : 0;
}

// The index starts at 0 with the oldest piece, while the "n" shown starts at 1. An index out of
// range gives an empty map.
QVariantMap filaHistorial(const QVariantMap &estado, qint64 indice)
{
    const QSharedPointer<HistorialAgentes> h = historialDe(estado);
    if (!h || indice < 0 || indice >= qint64(h->horas.size()))
        return {};
    const size_t i = size_t(indice);
    return {{u"n"_s, indice + 1},
            {u"hora"_s, QDateTime::fromMSecsSinceEpoch(h->horas[i])},
            {u"estacion"_s, nombreEstacionVista(*h, qsizetype(i))},
            {u"tipo"_s, h->rechazos[i] ? u"rechazo"_s : u"buena"_s}};
}

// Returns at most n rows, oldest first. Only "horas" groups by clock hour; other intervals give
// one row per piece.
QVariantList filasHistorial(const QVariantMap &estado, const QString &intervalo, int n)
{
    const QSharedPointer<HistorialAgentes> h = historialDe(estado);
    if (!h || n <= 0 || h->horas.empty())
        return {};
    const qint64 total = qint64(h->horas.size());
    QVariantList filas;
    if (intervalo != u"horas") {
        // With 10 pieces and n = 3 this runs over 7, 8 and 9, shown as 8 to 10.
        for (qint64 i = std::max<qint64>(0, total - n); i < total; ++i)
            filas.append(filaHistorial(estado, i));
        return filas;
    }

    struct FilaHora
    {
        qint64 inicio;
        qint64 agentes = 0;
        qint64 buenas = 0;
        qint64 rechazos = 0;
        QString estacion;
        bool varias = false;
    };
    std::vector<FilaHora> hechas;
    // Pieces of one clock hour come together: the hour just found answers for
    // the next piece without asking the time zone again.
    qint64 tramoDesde = 0;
    // An end before the start makes the stretch empty, so the first piece computes its hour and
    // back() is not called on an empty list.
    qint64 tramoHasta = -1;
    // Going from the newest piece back lets the loop stop once n hours are complete, without
    // walking the whole history.
    for (qint64 i = total - 1; i >= 0; --i) {
        const qint64 ms = h->horas[size_t(i)];
        qint64 inicio;
        if (ms >= tramoDesde && ms < tramoHasta) {
            inicio = hechas.back().inicio;
        } else {
            inicio = inicioHoraVista(ms);
            // Within the stretch of this piece's own clock hour every instant
            // has the same hour start.
            const QTime t = QDateTime::fromMSecsSinceEpoch(ms).time();
            // This can differ from inicio: in the second run of a repeated hour the stretch starts
            // one hour after the row's start.
            tramoDesde = ms - (qint64(t.minute()) * 60000 + qint64(t.second()) * 1000 + t.msec());
            tramoHasta = tramoDesde + kMsHoraVista;
        }
        const bool nueva = hechas.empty() || hechas.back().inicio != inicio;
        // The check comes before adding a row, so older pieces of the nth hour are still counted
        // and only the next hour ends the loop.
        if (nueva && qsizetype(hechas.size()) >= n)
            break;
        const QString estacion = nombreEstacionVista(*h, qsizetype(i));
        if (nueva)
            hechas.push_back(FilaHora{inicio, 0, 0, 0, estacion, false});
        FilaHora &fila = hechas.back();
        ++fila.agentes;
        if (h->rechazos[size_t(i)])
            ++fila.rechazos;
        else
            ++fila.buenas;
        if (!fila.varias && estacion != fila.estacion)
            fila.varias = true;
    }
    // The hours were gathered newest first; reading them backwards gives the same oldest-first
    // order as the rows per piece.
    for (auto it = hechas.crbegin(); it != hechas.crend(); ++it) {
        filas.append(QVariantMap{{u"hora"_s, QDateTime::fromMSecsSinceEpoch(it->inicio)},
                                 {u"agentes"_s, it->agentes},
                                 {u"buenas"_s, it->buenas},
                                 {u"rechazos"_s, it->rechazos},
                                 {u"estacion"_s, it->varias ? u"varias"_s : it->estacion}});
    }
    return filas;
}
