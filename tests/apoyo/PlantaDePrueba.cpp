#include "PlantaDePrueba.h"

#include "ProxyDetenible.h"

#include <QDebug>

using namespace Qt::StringLiterals;

bool PlantaDePrueba::sembrar(const QString &siembra, const QString &prefijo, const QStringList &roles)
{
    if (siembra.isEmpty() ? !empresa.prepararPlanta(&error) : !empresa.sembrarPlanta(siembra, &error))
        return false;
    cuenta = empresa.crearCuenta(prefijo, roles);
    return !cuenta.isEmpty();
}

ConexionBd PlantaDePrueba::conexion(const ProxyDetenible *enlace) const
{
    ConexionBd c = base.conexion();
    c.usuario = cuenta;
    return enlace ? enlace->por(c) : c;
}

int PlantaDePrueba::esperandoCandado()
{
    const auto r = BaseEmpresa::consultar(
        base.superusuario(),
        u"SELECT count(*) FROM pg_stat_activity WHERE usename = ? AND wait_event_type = 'Lock'"_s, {cuenta});
    return r.ok ? r.valor.toInt() : -1;
}

QVariant PlantaDePrueba::valor(const QString &sql, const QVariantList &valores)
{
    const auto r = BaseEmpresa::consultar(base.superusuario(), sql, valores);
    if (!r.ok)
        qWarning().noquote() << sql << "falló:" << r.mensaje;
    return r.valor;
}
