#include "ProveedorLocalPg.h"

#include "BaseLocal.h"

using namespace Qt::StringLiterals;

ProveedorLocalPg::ProveedorLocalPg(BaseLocal *base) : m_base(base) {}

ProveedorLocalPg::~ProveedorLocalPg() = default;

bool ProveedorLocalPg::disponible() const { return m_base->disponible(nullptr); }

QString ProveedorLocalPg::motivo() const
{
    QString error;
    m_base->disponible(&error);
    return error;
}

bool ProveedorLocalPg::existe() const { return m_base->existe(); }

bool ProveedorLocalPg::crear(const QString &usuario, const QString &contrasena, QString *error)
{
    return m_base->crear(usuario, contrasena, error);
}

bool ProveedorLocalPg::entrar(const QString &, const QString &, QString *error) { return m_base->encender(error); }

bool ProveedorLocalPg::ponerAlDia(const QString &usuario, const QString &contrasena, QString *error)
{
    return m_base->ponerAlDia(usuario, contrasena, error);
}

bool ProveedorLocalPg::red(bool, QString *mensaje)
{
    if (mensaje)
        *mensaje = u"La base local todavía no se puede abrir a la red en esta versión de la Suite."_s;
    return false;
}

bool ProveedorLocalPg::escuchaEnRed() const { return false; }

void ProveedorLocalPg::apagar() { m_base->apagar(); }

ConexionBd ProveedorLocalPg::conexion() const { return m_base->conexion(); }
