#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The few checks that stand between a name that came from outside (a stored
// program, a document, a screen) and the SQL text. Every engine and every
// section uses these same functions, so there is one place to get them right.

// The one way a name reaches SQL text: wrapped in double quotes, every double
// quote inside doubled. Never QSqlDriver::escapeIdentifier, which leaves a name
// that already starts and ends with a quote as it is.
QString citarIdentificador(const QString &nombre);

// A value as the SQL literal the connection's driver writes for it when it is
// bound (the driver puts bound values into the statement text too), so that a
// statement goes to the server in one trip instead of three. Never for a
// secret: the server logs a failing statement whole.
QString literalSql(QSqlDatabase db, const QVariant &valor);

// Whether a relation of that name is there, and nothing when the catalogue
// could not be asked: a road that acts on a missing table (shows "Sin datos",
// empties a list, makes one, reads on without it) must not take a failed
// question for a missing table, so there is no plain yes-or-no form and each
// caller says what a failure means. `fallo` gets the server's error then
// (none on a closed connection).
std::optional<bool> existeTablaSabido(QSqlDatabase db, const QString &tabla, QSqlError *fallo = nullptr);

// With row security off the server refuses what a policy would filter, so a
// reader gets every row or an error, never a silently shorter table.
bool quitarSeguridadFilas(QSqlDatabase db, bool local);

// The privileges of which LOCK TABLE asks one for any mode above ROW
// EXCLUSIVE, as the text argument of has_table_privilege: UPDATE, DELETE,
// TRUNCATE and, from PostgreSQL 17 on, MAINTAIN, which a 16 server does not
// know and refuses to hear named. An SQL expression, chosen by the server it
// runs on, so that one statement text serves every version.
QString privilegiosDeBloqueo();

enum class UsoTablas { Leer, Guardar };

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
PlanReserva planearReserva(QSqlDatabase db, const QStringList &tablas);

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
Reserva bloquearPlan(QSqlDatabase db, const PlanReserva &plan);
Reserva juzgarReserva(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, const PlanReserva &plan);

// The judgement alone, for a table the caller already holds: empty when it may
// be opened (or saved, with `guardar`), otherwise the refusal to show.
QString tablaConReglas(QSqlDatabase db, const QString &tabla, bool guardar);

// How long a statement a person waits on may wait for a lock or run before
// it gives up: a department's open transaction, a VACUUM FULL or another
// Suite reader of the same table never hangs a screen.
constexpr int kEsperaSentenciaMs = 5000;

// A lock's wait gives up a fifth of the bound before the statement's own
// timer would: a table held elsewhere then reads as such (55P03), not as a
// statement that ran too long (57014), and a read that waits on its lock and
// then plans and reads still ends within the one bound.
constexpr int esperaBloqueoMs(int esperaMs) { return esperaMs > 1 ? esperaMs - esperaMs / 5 : esperaMs; }

// Bounds the lock waits and the run of the statements that follow, for the
// open transaction (`local`) or the whole connection. false when the server
// refused. Only SET statements, which take no snapshot: a REPEATABLE READ
// transaction bounds its waits and still takes its snapshot after its lock.
bool acotarEspera(QSqlDatabase db, int esperaMs, bool local);

// The bounds every connection to a base starts with, as libpq's `options`:
// a statement whose road set no bound of its own still gives up. Two values,
// so that a lock not granted says so before the statement's own time runs out.
QString opcionesEsperaConexion(int bloqueoMs = kEsperaSentenciaMs, int sentenciaMs = kEsperaSentenciaMs);

// Lifts the run's bound, for the open transaction (`local`) or the connection,
// for a job whose length is the point (a schema step, an export's rows); the
// lock wait keeps its bound. volverADuracion gives the connection back the
// bound it was opened with.
bool soltarDuracion(QSqlDatabase db, bool local);
void volverADuracion(QSqlDatabase db);

// The only search path the Suite's statements are planned under: pg_catalog,
// then the session's own temporary schema (searched only for relations and
// types, never for a function or an operator). A name of the Suite's own is
// always written with its schema (scada., ulmavera., lab.); with no schema
// in the path that a department may create in (public where a plant gave it
// CREATE, or one named as the login, the path's "$user"), no function,
// operator, aggregate or type a statement names bare can resolve to one of
// its look-alikes, whatever the arguments. Every connection starts with it
// (opcionesRutaConexion, which a RESET, RESET ALL or DISCARD ALL comes back
// to) and every transaction sets it again at its BEGIN.
QString rutaSuite();

// The path as libpq's `options` carry it, for every connection to a base.
QString opcionesRutaConexion();

// A transaction's isolation, always named at its BEGIN: code that once ran on
// the connection may have set default_transaction_isolation, and a read
// that takes the default could take its snapshot before its lock.
enum class Aislamiento { LeidoConfirmado, LecturaRepetible };
enum class Acceso { Escribir, SoloLeer };

// The one way the Suite begins a transaction: BEGIN with its isolation and
// access, the path set again for the transaction (code that ran once on the
// connection, a trigger calling set_config(..., false), may have changed the
// session's), and `ademas` (SET statements only, which take no snapshot), in
// one trip when the connection is free. On false nothing is left open and
// `error` says what the server refused.
bool empezarTransaccion(QSqlDatabase db, Aislamiento aislamiento, Acceso acceso, QSqlError *error = nullptr,
                        const QStringList &ademas = {});

// The one way it commits: COMMIT, then the session's path set back, since a
// department's code that ran in the transaction may have changed it for the
// rest of the session, and the statements the Suite sends outside a
// transaction would be planned under it. When the path cannot be set back
// the connection is closed: nothing more runs on it. false (with `error`)
// when the transaction did not commit.
bool confirmarTransaccion(QSqlDatabase db, QSqlError *error = nullptr);

// A read-only READ COMMITTED transaction with row security off and its waits
// bounded, begun in one trip to the server. On false nothing is left open and
// `error` says what the server refused.
bool empezarLecturaAcotada(QSqlDatabase db, int esperaMs, QSqlError *error);

// What a person reads when a statement gave up: a lock not granted in time
// (55P03), a statement cancelled or over its time (57014), a deadlock
// (40P01). Empty for any other code.
QString textoEspera(const QString &codigo);

QString textoReglasAbrir();
QString textoReglasGuardar();
QString textoSinRevisar();
QString textoSinApartarAbrir();
QString textoSinApartarGuardar();
QString textoTiposAbrir();
QString textoTiposGuardar();
