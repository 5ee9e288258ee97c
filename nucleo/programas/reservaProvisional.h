#pragma once

// Stand-in for the guards' table reservation until it is in nucleo/guardas:
// the same declarations, a plainer judgement. Goes away with the real one.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

enum class UsoTablas { Leer, Guardar };

struct Reserva
{
    QString error;
    QString codigo;
    bool valida() const { return error.isEmpty(); }
};

Reserva reservarTablas(QSqlDatabase db, const QStringList &tablas, UsoTablas uso,
                       const std::function<void(QSqlDatabase)> &despuesDeBloquear = {});
