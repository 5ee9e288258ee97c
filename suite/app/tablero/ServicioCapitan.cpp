#include "ServicioCapitan.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_contador{0};
}

ServicioCapitan::ServicioCapitan(const ConexionBd &conexion, const QString &contrasena, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(contrasena)
    , m_nombreConexion(u"capitan_%1"_s.arg(++s_contador))
{
}

ServicioCapitan::~ServicioCapitan()
{
    m_contrasena.fill(QChar(0));
    m_contrasena.clear();
}

void ServicioCapitan::fijarMensaje(const QString &texto)
{
    if (texto == m_mensaje)
        return;
    m_mensaje = texto;
    Q_EMIT mensajeChanged();
}

bool ServicioCapitan::avisarBloqueo()
{
    if (bloqueoEscritura.isEmpty())
        return false;
    fijarMensaje(bloqueoEscritura);
    return true;
}
