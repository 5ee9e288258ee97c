#include "TableroModel.h"

#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int acotarUmbral(int segundos)
{
    return std::clamp(segundos, 5, 600);
}

}  // namespace

TableroModel::TableroModel(int umbralParoS, QObject *parent)
    : QAbstractListModel(parent)
    , m_umbralParoS(acotarUmbral(umbralParoS))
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
        // The station state and its seconds come from the stop rules.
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
    segundos = acotarUmbral(segundos);
    if (segundos == m_umbralParoS)
        return;
    m_umbralParoS = segundos;
    Q_EMIT umbralParoSChanged();
}

void TableroModel::setCarpeta(const QString &carpeta)
{
    if (carpeta == m_carpeta)
        return;
    m_carpeta = carpeta;
    Q_EMIT carpetaChanged();
}

void TableroModel::actualizarFilas(const QList<FilaTablero> &filas)
{
    beginResetModel();
    m_filas = filas;
    endResetModel();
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
    Q_UNUSED(ahora)
}

QDateTime TableroModel::ahora() const
{
    return (reloj ? reloj() : QDateTime::currentDateTime()).toUTC();
}
