#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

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
