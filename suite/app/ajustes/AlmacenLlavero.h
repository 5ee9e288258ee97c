#pragma once

#include "AlmacenClaves.h"

#include <qt6keychain/keychain.h>

// The system keychain (the Secret Service on Linux) through QtKeychain,
// service "Ulmavera Suite". Keeps nothing in memory: every call asks anew.
class AlmacenLlavero final : public AlmacenClaves
{
public:
    bool disponible() const override;
    bool guardar(const QString &clave, const QString &valor, QString *error) override;
    std::optional<QString> leer(const QString &clave, QString *error) override;
    bool borrar(const QString &clave, QString *error) override;
};

// What a keychain job left behind, copied out while the job was still alive.
struct DesenlaceLlavero
{
    bool terminado = false;
    QKeychain::Error codigo = QKeychain::OtherError;
    QString texto;  // the library's error text
    QString datos;  // what a read job found
};

inline constexpr int kEsperaLlaveroMs = 10000;

// Runs a job made with `new` and waits for it on the calling thread, at most
// `esperaMs`: a locked or hung keychain must not freeze the program. The job
// deletes itself when it ends, also after a time-out, since the library may
// still call back into it. Timers and queued results are dispatched meanwhile
// (input is held back), so callers must tolerate being re-entered.
DesenlaceLlavero esperarTrabajo(QKeychain::Job *trabajo, int esperaMs = kEsperaLlaveroMs);
