#pragma once

#include "AlmacenClaves.h"

namespace QKeychain {
class Job;
}

// The system keychain (the Secret Service on Linux) through QtKeychain,
// service "Ulmavera Suite".
class AlmacenLlavero final : public AlmacenClaves
{
public:
    bool disponible() const override;
    bool guardar(const QString &clave, const QString &valor, QString *error) override;
    std::optional<QString> leer(const QString &clave, QString *error) override;
    bool borrar(const QString &clave, QString *error) override;
};

// Runs the job on the calling thread. The wait is bounded: a locked or hung
// keychain service must not freeze the program; a job that does not end in
// time counts as failed. Events are dispatched meanwhile, so callers must
// tolerate being re-entered.
bool esperarTrabajo(QKeychain::Job &trabajo, int esperaMs = 10000);
