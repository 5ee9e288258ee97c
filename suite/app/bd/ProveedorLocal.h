/*
 * An interface of pure virtual operations, so the session can drive the local server without
 * knowing the class behind it; the operations that can fail return false and take a pointer for
 * the message.
 */
#pragma once

#include "ConexionBd.h"

#include <QString>

// The private local PostgreSQL server, as the session sees it.
class ProveedorLocal
{
public:
    // Virtual so that deleting an implementation through this interface runs its own destructor.
    virtual ~ProveedorLocal() = default;
    virtual bool disponible() const = 0;
    virtual QString motivo() const = 0;
    virtual bool existe() const = 0;
    virtual bool crear(const QString &usuario, const QString &contrasena, QString *error) = 0;
    virtual bool entrar(const QString &usuario, const QString &contrasena, QString *error) = 0;
    virtual bool ponerAlDia(const QString &usuario, const QString &contrasena, QString *error) = 0;
    virtual bool red(bool abrir, QString *mensaje) = 0;
    virtual bool escuchaEnRed() const = 0;
    virtual void apagar() = 0;
    virtual ConexionBd conexion() const = 0;
};
