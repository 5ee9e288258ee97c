#pragma once

#include <QString>

#include <optional>

struct ConexionBd;

// Where passwords and collector keys live between sessions. Every error text
// is ready to show.
class AlmacenClaves
{
public:
    virtual ~AlmacenClaves() = default;
    virtual bool disponible() const = 0;
    virtual bool guardar(const QString &clave, const QString &valor, QString *error) = 0;
    virtual std::optional<QString> leer(const QString &clave, QString *error) = 0;
    virtual bool borrar(const QString &clave, QString *error) = 0;
};

QString claveEmpresa(const ConexionBd &bd);
QString claveLocal();
QString clavePi(const ConexionBd &bd, const QString &rol);
