#include "ModeloLienzo.h"

#include <QTimer>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
// Shared with the simulations, which are canvases too.
std::atomic_int s_contador{0};
}

ModeloLienzo::ModeloLienzo(const ConexionBd &conexion, const QString &contrasena, QObject *parent,
                           bool conectarYa)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(contrasena)
    , m_nombreConexion(u"lienzo_%1"_s.arg(++s_contador))
    , m_temporizador(new QTimer(this))
{
    Q_UNUSED(conectarYa)
    m_temporizador->setInterval(10000);
    connect(m_temporizador, &QTimer::timeout, this, [this] { recalcular(); });
    if (!rechazada)
        m_temporizador->start();
}

ModeloLienzo::~ModeloLienzo()
{
    m_contrasena.fill(QChar(0));
    m_contrasena.clear();
}

void ModeloLienzo::setProveedorContrasena(ProveedorContrasena proveedor)
{
    m_proveedorContrasena = std::move(proveedor);
    m_contrasena.fill(QChar(0));
    m_contrasena.clear();
    m_reintentoDesde = QDateTime();
}

void ModeloLienzo::setCopiaLocal(const QString &nombre)
{
    m_copiaLocal = nombre;
}

void ModeloLienzo::recalcular()
{
}

void ModeloLienzo::fijarMensaje(const QString &texto)
{
    if (texto == m_mensaje)
        return;
    m_mensaje = texto;
    Q_EMIT mensajeChanged();
}

bool ModeloLienzo::avisarBloqueo()
{
    if (bloqueoEscritura.isEmpty())
        return false;
    fijarMensaje(bloqueoEscritura);
    return true;
}
