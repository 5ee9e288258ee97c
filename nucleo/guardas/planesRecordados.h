#pragma once

#include "reservaTablas.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

// reservarTablas for a reader that comes back to the same tables: what the
// last reservation of them on this connection held (`recordado`) is held
// again first, in one trip with the judgement under it, instead of a trip
// of its own to read the family before the lock; what joined the family
// since is held as the judgement finds it. `recordado` comes back as what is
// held now: empty when nothing needed holding or the reservation failed.
Reserva reservarTablasRecordadas(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, PlanReserva *recordado,
                                 const std::function<void(QSqlDatabase)> &despuesDeBloquear = {});

// Where a reader that lives only for one read keeps that plan: with the
// session (the server's process behind the connection), so that a connection
// opened anew, or by another account, starts without one.
PlanReserva planRecordado(QSqlDatabase db, const QStringList &tablas);
void recordarPlan(QSqlDatabase db, const QStringList &tablas, const PlanReserva &plan);
