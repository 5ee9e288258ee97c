#include "TableroModel.h"

#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A reading older than this leaves the station without data.
constexpr int kMaxSegundosSinLectura = 30;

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
    connect(m_temporizador, &QTimer::timeout, this, [this] { reevaluar(ahora()); });
    m_temporizador->start();
}

TableroModel::~TableroModel() = default;

int TableroModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

QVariant TableroModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_filas.size())
        return {};
    const FilaTablero &fila = m_filas.at(index.row());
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
        if (!m_filas.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_filas.size()) - 1), {});
    } else {
        beginResetModel();
        m_filas = filas;
        m_estados = QList<EstadoFila>(m_filas.size(), EstadoFila{});
        endResetModel();
    }
    reevaluar(ahora());
}

void TableroModel::setBaseConectada(bool ok, const QString &error)
{
    Q_UNUSED(error)
    if (ok == m_baseConectada)
        return;
    m_baseConectada = ok;
    Q_EMIT baseConectadaChanged();
}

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
    QList<std::pair<qint64, QString>> detenidas;
    for (qsizetype i = 0; i < m_filas.size(); ++i) {
        const FilaTablero &fila = m_filas.at(i);
        EntradaEstado entrada;
        entrada.inicio = fila.inicio;
        entrada.ultimoAvance = fila.ultimoAvance;
        entrada.ultimaLectura = fila.ultimaLectura;
        entrada.tipo = fila.tipo;
        entrada.baseConectada = m_baseConectada;
        m_estados[i] = m_reglas.evaluar(entrada, ahora);
        if (m_estados.at(i).estado == 1)
            detenidas.append({m_estados.at(i).segundos,
                              ReglasEstado::textoAccion(fila.linea, fila.proceso, m_estados.at(i).segundos, fila.orden)});
    }
    if (!m_filas.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_filas.size()) - 1), {});

    // The longest stop first: it is the one to look at.
    std::stable_sort(detenidas.begin(), detenidas.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList acciones;
    acciones.reserve(detenidas.size());
    for (const auto &d : std::as_const(detenidas))
        acciones.append(d.second);
    if (acciones == m_acciones)
        return;
    m_acciones = acciones;
    Q_EMIT accionesChanged();
}

QDateTime TableroModel::ahora() const
{
    return (reloj ? reloj() : QDateTime::currentDateTime()).toUTC();
}
