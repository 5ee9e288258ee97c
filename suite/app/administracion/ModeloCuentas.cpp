#include "ModeloCuentas.h"

#include <QVariantMap>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_contador{0};
}

ModeloCuentas::ModeloCuentas(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_nombreConexion(u"cuentas_%1"_s.arg(++s_contador))
{
}

ModeloCuentas::~ModeloCuentas() = default;

void ModeloCuentas::actualizar()
{
}

void ModeloCuentas::fijarDepartamentos(const QStringList &departamentos)
{
    if (departamentos == m_departamentos)
        return;
    m_departamentos = departamentos;
    Q_EMIT departamentosChanged();
}

void ModeloCuentas::departamentoRenombrado(const QString &viejo, const QString &nuevo)
{
    const QString clave = u"departamento"_s;
    bool alguna = false;
    for (QVariant &persona : m_personas) {
        QVariantMap datos = persona.toMap();
        if (datos.value(clave).toString() != viejo)
            continue;
        datos.insert(clave, nuevo);
        persona = datos;
        alguna = true;
    }
    if (alguna)
        Q_EMIT cambio();
}
