#include "ModeloSolicitudes.h"

#include <QTimer>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_contador{0};
}

ModeloSolicitudes::ModeloSolicitudes(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_nombreConexion(u"solicitudes_%1"_s.arg(++s_contador))
    , m_temporizador(new QTimer(this))
{
    actualizar();
    m_temporizador->setInterval(10000);
    connect(m_temporizador, &QTimer::timeout, this, &ModeloSolicitudes::actualizar);
    if (!rechazada)
        m_temporizador->start();
}

ModeloSolicitudes::~ModeloSolicitudes() = default;

void ModeloSolicitudes::actualizar()
{
    if (rechazada)
        return;
}

void ModeloSolicitudes::fijarMensaje(const QString &texto)
{
    if (texto == m_mensaje)
        return;
    m_mensaje = texto;
    Q_EMIT mensajeChanged();
}

bool ModeloSolicitudes::avisarBloqueo()
{
    if (bloqueoEscritura.isEmpty())
        return false;
    fijarMensaje(bloqueoEscritura);
    return true;
}
