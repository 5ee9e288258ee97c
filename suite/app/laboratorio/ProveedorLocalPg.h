/*
 * Implements the ProveedorLocal interface over a BaseLocal. Creating, entering, updating, network
 * changes and shutdown run through enHiloAparte, while the simple questions go straight to the
 * base from the caller's thread.
 */
#pragma once

#include "ProveedorLocal.h"

#include <memory>

class BaseLocal;

// The local base served by the PostgreSQL programs beside the Suite.
class ProveedorLocalPg final : public ProveedorLocal
{
public:
    explicit ProveedorLocalPg(BaseLocal *base);  // takes ownership
    ~ProveedorLocalPg() override;

    bool disponible() const override;
    QString motivo() const override;
    bool existe() const override;
    bool crear(const QString &usuario, const QString &contrasena, QString *error) override;
    bool entrar(const QString &usuario, const QString &contrasena, QString *error) override;
    bool ponerAlDia(const QString &usuario, const QString &contrasena, QString *error) override;
    bool red(bool abrir, QString *mensaje) override;
    bool escuchaEnRed() const override;
    void apagar() override;
    ConexionBd conexion() const override;

    // Borrowed pointer: it dies with this provider, so nobody else may delete it.
    BaseLocal *base() const { return m_base.get(); }

private:
    std::unique_ptr<BaseLocal> m_base;
};
