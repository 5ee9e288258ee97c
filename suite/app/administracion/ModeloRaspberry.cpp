#include "ModeloRaspberry.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_contador{0};
}

ModeloRaspberry::ModeloRaspberry(const ConexionBd &conexion, ProveedorContrasena contrasena,
                                 AlmacenClaves *almacen, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_almacen(almacen)
    , m_nombreConexion(u"raspberry_%1"_s.arg(++s_contador))
{
}

ModeloRaspberry::~ModeloRaspberry() = default;

void ModeloRaspberry::actualizar()
{
}
