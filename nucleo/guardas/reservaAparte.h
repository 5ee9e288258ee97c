#pragma once

#include "reservaTablas.h"
#include "transaccionesSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

// A read need hold a department's tables only until its statements are
// planned: PostgreSQL computes a department's IMMUTABLE and STABLE functions
// while it plans, a statement planned once is not planned again while it
// runs, and the scan itself runs no code the judgement lets through. So the
// hold (SHARE UPDATE EXCLUSIVE, which conflicts with itself: every other
// reader of the table waits) is taken and judged on a second connection of
// the same account, the reading one holds the tables in ACCESS SHARE (which
// conflicts with no reader) and declares its reads as cursors, which plans
// them and starts their executors before any row, and then the second one
// lets go while the reading one fetches.
//
// Taken in that order, the reading connection's ACCESS SHARE comes after the
// hold: its relation cache takes in every change committed before it, and no
// change that adds code can commit while the hold lasts. Its lock is NOWAIT:
// asked after the hold, it could queue behind a waiting ACCESS EXCLUSIVE (a
// department's ALTER) that itself waits for the hold, a deadlock across two
// sessions the server cannot see. When it is refused the hold is let go and
// the read takes today's road on its own connection.

// Who opens, on this thread, a second connection of the same account, with
// the same options, as the one named `conexion`: the code that opened it
// says so, since only its opener knows the password. Without one a read
// holds its tables on its own connection, as it always did.
using AbridorAparte = std::function<bool(const QString &nombre, QString *error)>;
void fijarAbridorAparte(const QString &conexion, AbridorAparte abridor);
// Closes the second connection of `conexion` (if open) and forgets its
// opener; the code that closes `conexion` calls it.
void cerrarAparte(const QString &conexion);

// Whether reads may hold their tables apart at all (true unless told
// otherwise): a benchmark compares with the road before the second
// connection by setting it false, for every thread.
void fijarReservaAparte(bool permitida);
// For a benchmark built against earlier versions of the guards.
#define ULMAVERA_FIJAR_RESERVA_APARTE 1

// The hold taken on the second connection; lets go when destroyed.
class SostenAparte
{
public:
    explicit SostenAparte(QString conexion);
    ~SostenAparte();
    SostenAparte(const SostenAparte &) = delete;
    SostenAparte &operator=(const SostenAparte &) = delete;
    // Ends the hold's transaction. The reading connection must have declared
    // every statement it still runs on the tables.
    void soltar();
    bool sostiene() const { return m_sostiene; }

private:
    QString m_conexion;
    bool m_sostiene = true;
};

// Holds and judges `tablas` for a read on the second connection of `lectora`
// as the read would on its own (planearReserva, then bloquearYJuzgar in one
// trip, planned again while a family grows; reservarTablas, through the
// company base's function, for an account that may not lock them itself),
// with the locks' wait `esperaBloqueoMs`; `plan` comes back as what is held.
// Such an account, which could not hold its tables before a snapshot of its
// own, now holds them before the reading one's. Then the reading transaction
// begins on `lectora`, read-only with `aislamiento`, its road's `ajustes`
// (SET statements only: no snapshot may be taken before the lock) and ACCESS
// SHARE NOWAIT on what the plan holds and names, all in one trip: every trip
// there is time the table's other readers wait, and no road can leave the
// NOWAIT out. Null when there is no second connection, nothing needs
// holding, or any step failed: the caller then takes today's road, which
// finds any verdict again; nothing is left open on either connection.
// `rechazo`, when given, gets the hold's own refusal (a lock that gave up is
// 55P03, a plan gone stale as planCaduco says); it stays valid when the read
// failed for another reason (no second connection, the reading connection's
// NOWAIT refused).
std::unique_ptr<SostenAparte> reservarAparte(QSqlDatabase lectora, const QStringList &tablas, PlanReserva *plan,
                                             int esperaBloqueoMs, Aislamiento aislamiento,
                                             const QStringList &ajustes, Reserva *rechazo = nullptr);

// Declares `consulta` as the cursor `cursor` in the open transaction, its
// values bound ($1, $2 … in the text; a null value is NULL), through libpq:
// the driver would write them into the text. false, with `error`, when the
// server refused or the connection is still busy with another result.
bool declararCursor(QSqlDatabase db, const QString &cursor, const QString &consulta, const QVariantList &valores,
                    QSqlError *error);

// The driver's positional marks (`?`) as the server's numbered ones ($1, $2
// …), skipping quoted names and literals, as the Qt driver itself rewrites
// them: a statement written for QSqlQuery, declared through libpq.
QString conMarcasNumeradas(const QString &sql);

// A bound value as the text the server reads for an untyped parameter.
QByteArray textoParametro(const QVariant &v);
