#include "ModeloPermisos.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_contador{0};
}

ModeloPermisos::ModeloPermisos(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_nombreConexion(u"permisos_%1"_s.arg(++s_contador))
{
}

ModeloPermisos::~ModeloPermisos() = default;

void ModeloPermisos::actualizar()
{
}
