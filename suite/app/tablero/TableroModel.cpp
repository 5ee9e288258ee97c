/*
 * Presents the board rows as a Qt list model and derives from them each row's state, the age of
 * the data and the list of stops to act on. Delivered rows replace the held ones and stamp the
 * read time; a one-second timer, a new threshold or a change of connection then runs the same
 * evaluation again. That evaluation fills a list of states parallel to the rows, which the role
 * lookup reads by row number. Both lists must therefore stay in the same order and length.
 */
#include "TableroModel.h"

#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A reading older than this leaves the station without data.
constexpr int kMaxSegundosSinLectura = 30;
// What a read may take beyond the reader's interval before its rows count as
// old: the lock's and the statement's bound of a busy plant table.
constexpr qint64 kHolguraLecturaMs = 5000;

// The default branch covers state 2 and also any value outside the known ones, so an unexpected
// state shows as no data and not as producing.
QString textoEstado(int estado)
{
    switch (estado) {
    case 0:
        return u"produccion"_s;
    case 1:
        return u"detenida"_s;
    default:
        return u"sindatos"_s;
    }
}

bool mismasEstaciones(const QList<FilaTablero> &a, const QList<FilaTablero> &b)
{
    // The four-iterator form compares lengths too, so a row added or removed counts as a
    // difference. Order matters: the same stations swapped are not the same list, because views
    // hold on to rows by position.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const FilaTablero &x, const FilaTablero &y) { return x.estacionId == y.estacionId; });
}

}  // namespace

TableroModel::TableroModel(int umbralParoS, QObject *parent)
    : QAbstractListModel(parent)
    , m_reglas(umbralParoS, kMaxSegundosSinLectura)
    , m_temporizador(new QTimer(this))
{
    registrarTiposTablero();
    m_temporizador->setInterval(1000);
    // Without this tick the stopped seconds would stand still between reads, and rows would not
    // turn old when a read simply fails to arrive.
    connect(m_temporizador, &QTimer::timeout, this, [this] { reevaluar(ahora()); });
    m_temporizador->start();
}

TableroModel::~TableroModel() = default;

int TableroModel::rowCount(const QModelIndex &parent) const
{
    // A flat list must report no children under a valid parent, or views that handle trees would
    // find the rows again below each row.
    return parent.isValid() ? 0 : int(m_filas.size());
}

QVariant TableroModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_filas.size())
        return {};
    const FilaTablero &fila = m_filas.at(index.row());
    // value() gives a default EstadoFila, which means no data, if the states list is shorter than
    // the rows; at() would assert or read out of range.
    const EstadoFila estado = m_estados.value(index.row());
    switch (role) {
    case RolEstacionId:
        return fila.estacionId;
    case RolLinea:
        return u"Línea %1"_s.arg(fila.linea);
    case RolProceso:
        return fila.proceso;
    case RolTurno:
        return fila.turno;
    case RolOrden:
        return fila.orden;
    case RolPieza:
        return fila.pieza;
    case RolMeta:
        return fila.meta;
    case RolTrabajador:
        return fila.trabajador;
    case RolFoto:
        return fila.tieneFoto ? u"image://fotos/%1"_s.arg(fila.trabajadorId) : QString();
    case RolBuenas:
        return fila.buenas;
    case RolRechazos:
        return fila.rechazos;
    case RolEstado:
        return textoEstado(estado.estado);
    case RolSegundosDetenida:
        return estado.segundos;
    case RolUltimaLectura:
        return fila.ultimaLectura.isValid() ? fila.ultimaLectura.toLocalTime().toString(u"hh:mm:ss"_s)
                                            : u"—"_s;
    case RolPiezasOrden:
        return fila.piezasOrden;
    case RolPiezasAnteriores:
        return fila.piezasAnteriores;
    case RolMetaPersonal:
        return fila.metaPersonal;
    case RolEsSolicitud:
        return fila.esSolicitud;
    case RolSinAsignar:
        return fila.sinAsignar;
    case RolSolicitudId:
        return fila.solicitudId;
    default:
        return {};
    }
}

QHash<int, QByteArray> TableroModel::roleNames() const
{
    return {
        {RolEstacionId, "estacionId"},
        {RolLinea, "lineName"},
        {RolProceso, "processName"},
        {RolTurno, "shift"},
        {RolOrden, "orderName"},
        {RolPieza, "partName"},
        {RolMeta, "partGoal"},
        {RolTrabajador, "workerName"},
        {RolFoto, "workerPhoto"},
        {RolBuenas, "partNumberAccept"},
        {RolRechazos, "partNumberReject"},
        {RolEstado, "estado"},
        {RolSegundosDetenida, "segundosDetenida"},
        {RolUltimaLectura, "ultimaLectura"},
        {RolPiezasOrden, "piezasOrden"},
        {RolPiezasAnteriores, "piezasAnteriores"},
        {RolMetaPersonal, "metaPersonal"},
        {RolEsSolicitud, "esSolicitud"},
        {RolSinAsignar, "sinAsignar"},
        {RolSolicitudId, "solicitudId"},
    };
}

void TableroModel::setUmbralParoS(int segundos)
{
    // The comparison is made after the rules have clamped the value: going from 600 to 900 leaves
    // 600 and sends no signal. The rows are evaluated again in either case.
    const int antes = m_reglas.umbralParoS();
    m_reglas.fijarUmbral(segundos);
    if (m_reglas.umbralParoS() != antes)
        Q_EMIT umbralParoSChanged();
    reevaluar(ahora());
}

void TableroModel::setCarpeta(const QString &carpeta)
{
    if (carpeta == m_carpeta)
        return;
    m_carpeta = carpeta;
    Q_EMIT carpetaChanged();
}

// The same stations in the same order keep the cards (and what the screen
// shows on them) alive; anything else rebuilds the list.
void TableroModel::actualizarFilas(const QList<FilaTablero> &filas)
{
    if (mismasEstaciones(filas, m_filas)) {
        m_filas = filas;
        while (m_estados.size() < m_filas.size())
            m_estados.append(EstadoFila{});
        // An empty role list tells views that every role may have changed.
        if (!m_filas.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_filas.size()) - 1), {});
    } else {
        // The rows and their states are both replaced inside the reset, so a view that asks for
        // data when it ends finds matching lists. The new states say no data until the evaluation
        // below judges them.
        beginResetModel();
        m_filas = filas;
        m_estados = QList<EstadoFila>(m_filas.size(), EstadoFila{});
        endResetModel();
    }
    // The stamp has to be set before the evaluation, which takes it as the moment of the verdict
    // and as the start of the freshness period.
    m_leidoEn = ahora();
    reevaluar(m_leidoEn);
}

// The reader says why a read failed; the rows it read before stay, old.
void TableroModel::setBaseConectada(bool ok, const QString &error)
{
    // The notice is compared apart from the connection flag, so a second failure with another
    // reason updates the text although the base was already marked as lost.
    const QString aviso = ok ? QString() : error;
    const bool cambio = ok != m_baseConectada;
    m_baseConectada = ok;
    if (aviso != m_avisoBase) {
        m_avisoBase = aviso;
        Q_EMIT avisoBaseChanged();
    }
    if (!cambio)
        return;
    Q_EMIT baseConectadaChanged();
    // No action may stay up from rows a failed read left behind.
    reevaluar(ahora());
}

void TableroModel::setIntervaloLectura(int ms) { m_intervaloLecturaMs = std::max(ms, 0); }

QString TableroModel::horaDatos() const
{
    return m_datosViejos && m_leidoEn.isValid() ? m_leidoEn.toLocalTime().toString(u"hh:mm:ss"_s) : QString();
}

// With the default interval of 2000 ms the rows stay current for 7000 ms after delivery. Widening
// before the sum keeps a very large interval from overflowing int.
qint64 TableroModel::frescuraMs() const { return qint64(m_intervaloLecturaMs) + kHolguraLecturaMs; }

void TableroModel::setTurnoEnCurso(bool enCurso)
{
    if (enCurso == m_turnoEnCurso)
        return;
    m_turnoEnCurso = enCurso;
    Q_EMIT turnoEnCursoChanged();
}

void TableroModel::setSinDatos(bool sin)
{
    if (sin == m_sinDatos)
        return;
    m_sinDatos = sin;
    Q_EMIT sinDatosChanged();
}

void TableroModel::reevaluar(const QDateTime &ahora)
{
    m_estados.resize(m_filas.size());
    // Before the first delivery there is no read to grow old, so the limit is the present moment
    // and nothing is marked old.
    const QDateTime tope = m_leidoEn.isValid() ? m_leidoEn.addMSecs(frescuraMs()) : ahora;
    const bool viejos = m_leidoEn.isValid() && (!m_baseConectada || ahora > tope);
    QList<std::pair<qint64, QString>> detenidas;
    // After a failed read the rows keep the states they had: nothing is
    // judged from what was not read.
    if (m_baseConectada) {
        // The clock counts on a stop seen at the read, up to where the next
        // read is due; the verdict itself is that of the read's moment.
        const QDateTime momento = std::min(ahora, tope);
        // The smaller of the two also covers a clock set back behind the read. A row 29 seconds
        // without progress at the read, under a threshold of 30, stays producing at later ticks
        // until new rows come.
        const QDateTime veredicto = m_leidoEn.isValid() ? std::min(m_leidoEn, momento) : momento;
        for (qsizetype i = 0; i < m_filas.size(); ++i) {
            const FilaTablero &fila = m_filas.at(i);
            EntradaEstado entrada;
            entrada.inicio = fila.inicio;
            entrada.ultimoAvance = fila.ultimoAvance;
            entrada.ultimaLectura = fila.ultimaLectura;
            entrada.tipo = fila.tipo;
            entrada.baseConectada = true;
            EstadoFila estado = m_reglas.evaluar(entrada, veredicto);
            // For rows read at 10:00:00 with a 7-second limit, a stop of 40 seconds then shows 45
            // at 10:00:05 and holds at 47 from 10:00:07 on. The other states carry no seconds to
            // extend.
            if (estado.estado == 1)
                estado.segundos += std::max<qint64>(0, veredicto.secsTo(momento));
            m_estados[i] = estado;
        }
    }
    // Old rows skip this loop altogether, which leaves the list empty and so clears any actions
    // shown before, while the states in the rows remain as they were.
    for (qsizetype i = 0; i < m_filas.size() && !viejos; ++i) {
        const FilaTablero &fila = m_filas.at(i);
        if (m_estados.at(i).estado == 1)
            detenidas.append({m_estados.at(i).segundos,
                              ReglasEstado::textoAccion(fila.linea, fila.proceso, m_estados.at(i).segundos, fila.orden)});
    }
    if (!m_filas.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_filas.size()) - 1), {});
    if (viejos != m_datosViejos) {
        m_datosViejos = viejos;
        Q_EMIT datosViejosChanged();
    }

    // The longest stop first: it is the one to look at.
    std::stable_sort(detenidas.begin(), detenidas.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    // Stops of equal length keep their row order thanks to the stable sort, so their lines do not
    // trade places from one tick to the next.
    QStringList acciones;
    acciones.reserve(detenidas.size());
    for (const auto &d : std::as_const(detenidas))
        acciones.append(d.second);
    // Each text includes the stopped time, so a counting stop changes the list every second; the
    // signal is spared when nothing is stopped or the count has reached its limit.
    if (acciones == m_acciones)
        return;
    m_acciones = acciones;
    Q_EMIT accionesChanged();
}

QDateTime TableroModel::ahora() const
{
    // Everything is compared in UTC, whichever clock supplied the time, and converted to local
    // time only for display.
    return (reloj ? reloj() : QDateTime::currentDateTime()).toUTC();
}
