#pragma once

#include "AlmacenClaves.h"

#include <QHash>

// Keeps secrets in this process only; they are gone when the program ends.
class AlmacenMemoria final : public AlmacenClaves
{
public:
    bool disponible() const override { return true; }
    bool guardar(const QString &clave, const QString &valor, QString *error) override;
    std::optional<QString> leer(const QString &clave, QString *error) override;
    bool borrar(const QString &clave, QString *error) override;

private:
    QHash<QString, QString> m_valores;
};
