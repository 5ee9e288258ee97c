#pragma once

#include "ProveedorLocal.h"

// The provider of a PC without a local base: every attempt is refused with
// "Esta PC no tiene base local".
class ProveedorLocalNulo final : public ProveedorLocal
{
public:
    bool disponible() const override { return false; }
    QString motivo() const override { return {}; }
    bool existe() const override { return false; }
    bool crear(const QString &usuario, const QString &contrasena, QString *error) override;
    bool entrar(const QString &usuario, const QString &contrasena, QString *error) override;
    bool ponerAlDia(const QString &, const QString &, QString *) override { return true; }
    bool red(bool abrir, QString *mensaje) override;
    bool escuchaEnRed() const override { return false; }
    void apagar() override {}
    ConexionBd conexion() const override { return {}; }
};
