#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// Cambiar: a change of the tables' structure (ALTER, DROP), judged as a read
// is and, besides, on every default, generated column and trigger.
enum class UsoTablas { Leer, Guardar, Cambiar };

// What a reader or a writer of company tables takes before it plans them.
struct Reserva
{
    QString error;   // empty: every relation is held and judged
    QString codigo;  // the SQLSTATE when a statement failed; empty otherwise
    bool valida() const { return error.isEmpty(); }
};

// PostgreSQL computes an IMMUTABLE function called with constant arguments
// while it plans a statement, with the rights of whoever plans it, and
// planning a scan reads the table's index expressions and predicates, its
// statistics objects, its partition key and its children's checks; a write
// also computes the expressions of indexes not yet valid. LOCK TABLE plans
// nothing. So, inside the caller's open READ COMMITTED transaction, whose end
// releases the locks: SHARE UPDATE EXCLUSIVE, in oid order, on every table and
// partitioned table the named relations reach (inheritance parents and
// children, partitions, the relations a view reads) when any of them is a
// department's this account does not act for; it is the weakest mode that
// every statement able to add code to a table waits for, and writers still
// go on. An account that may not lock them goes through the company base's
// ulmavera.reservar_tablas. Then, held: every expression the catalogue keeps
// for them, each column's type down to what it is made of, row security, and
// on a save every rule, default, check, trigger and index expression of a
// department's table. A department's view, materialized view or foreign table
// is refused. Only after a valid answer may the caller plan or write them.
// `tablas`: names that resolve with ::regclass. For tests, `despuesDeBloquear`
// runs between the lock and the judgement, `antesDeBloquear` between the
// first look at what the names reach and the lock.
Reserva reservarTablas(QSqlDatabase db, const QStringList &tablas, UsoTablas uso,
                       const std::function<void(QSqlDatabase)> &despuesDeBloquear = {},
                       const std::function<void(QSqlDatabase)> &antesDeBloquear = {});

// The same for a REPEATABLE READ transaction, whose first query takes its
// snapshot: a lock taken after that would leave the judgement looking at the
// catalogue as it was before. planearReserva runs before the transaction
// begins, bloquearPlan right after BEGIN (LOCK TABLE takes no snapshot),
// juzgarReserva once held; its codigo is kReintentarReserva when a family
// grew in between (roll back and start again). An account that may not lock
// the tables itself (directo false) cannot hold them before the snapshot.
// bloquearPlan holds `foto` first, on every table, a plant's too.
struct PlanReserva
{
    QStringList bloquear;  // quoted, in oid order; empty when nothing needs holding
    QList<qint64> oids;    // of those, in the same order
    QStringList pedidas;   // oids of the relations named, for the company base's function
    // The relations named that LOCK TABLE takes (tables, partitioned tables,
    // views), quoted: held in ACCESS SHARE, with what they reach, before the
    // snapshot, whoever owns them. A snapshot taken before a rewrite that its
    // read then waited for (a column's type changed, TRUNCATE) would see no
    // row of the table at all.
    QStringList foto;
    bool directo = true;
    QString error, codigo;
};
inline const QString kReintentarReserva = QStringLiteral("reintentar");
// The SQLSTATE of the company base's holding function for what it will not
// hold itself, apart from a right the caller lacks (42501).
inline const QString kCodigoReservaPropia = QStringLiteral("NE006");
PlanReserva planearReserva(QSqlDatabase db, const QStringList &tablas);

Reserva bloquearPlan(QSqlDatabase db, const PlanReserva &plan);
Reserva juzgarReserva(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, const PlanReserva &plan);
// Both in one trip, for a hold that others wait for while it lasts: the
// same verdicts and codes as bloquearPlan and then juzgarReserva.
Reserva bloquearYJuzgar(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, const PlanReserva &plan);

// The judgement alone, for a table the caller already holds: empty when it may
// be opened (or saved, with `guardar`), otherwise the refusal to show.
QString tablaConReglas(QSqlDatabase db, const QString &tabla, bool guardar);
