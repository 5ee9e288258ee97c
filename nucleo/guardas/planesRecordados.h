#pragma once

#include "reservaTablas.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

// What a reader keeps of a reservation that held: the tables it named
// (quoted, in the order asked) and how they were held. Planning costs as
// much as judging, and a reader comes back to the same tables every second.
// A long-lived reader keeps one as a member; one that lives for a single
// read keeps it with the session (planRecordado / recordarPlan).
struct PlanRecordado
{
    QStringList citadas;
    PlanReserva plan;
};

// The one rule for a plan gone stale: the reservation failed because the
// catalogue changed under the plan it was made from (a family grew, a
// relation the plan found is gone by the time it is held, or a remembered
// plan's lock is refused). The caller rolls back, plans again and reserves
// afresh, as many times as its own road allows. Any other failure stands: a
// verdict, a wait that gave up, a lost connection, a judgement that could
// not be run (it is prepared again on the next read).
bool planCaduco(const Reserva &reserva);

// reservarTablas for a reader that comes back to the same tables: what the
// last reservation of `recordado->citadas` on this connection held is held
// again first, in one trip with the judgement under it, instead of a trip
// of its own to read the family before the lock; what joined the family
// since is held as the judgement finds it. `recordado->plan` comes back as
// what is held now: empty when nothing needed holding or the reservation
// failed. A remembered plan found stale fails as planCaduco says.
Reserva reservarTablasRecordadas(QSqlDatabase db, UsoTablas uso, PlanRecordado *recordado,
                                 const std::function<void(QSqlDatabase)> &despuesDeBloquear = {});

// Where a reader that lives only for one read keeps that plan: with the
// session (the server's process behind the connection), so that a connection
// opened anew, or by another account, starts without one. What is found
// comes back with an empty plan when none is kept.
PlanRecordado planRecordado(QSqlDatabase db, const QStringList &citadas);
void recordarPlan(QSqlDatabase db, const PlanRecordado &recordado);
