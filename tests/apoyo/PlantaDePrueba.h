#pragma once

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConexionBd.h"

#include <QStringList>
#include <QVariant>

class ProxyDetenible;

// A plant on a fresh base of its own and one account of the company on it, a
// real login with its roles rather than the superuser, as a section's model
// reads it.
struct PlantaDePrueba
{
    explicit PlantaDePrueba(const QString &prefijo = QStringLiteral("prueba")) : base(prefijo) {}

    BaseDePrueba base;
    BaseEmpresa empresa{base};
    QString cuenta;
    QString error;

    // The plant's objects and its own rows (none when empty), then the account
    // (`prefijo` and its roles).
    bool sembrar(const QString &siembra, const QString &prefijo, const QStringList &roles);
    // The account's connection, through `enlace` when given.
    ConexionBd conexion(const ProxyDetenible *enlace = nullptr) const;
    // The account's statements that wait for a lock now; -1 when unknown.
    int esperandoCandado();
    // One value the superuser reads; a failure is logged with its statement.
    QVariant valor(const QString &sql, const QVariantList &valores = {});
};
