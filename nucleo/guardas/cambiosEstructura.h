#pragma once

#include "reservaTablas.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

// What a refused change's codigo holds when a table it names is not there:
// nothing was held or begun, and the road says in its own words what is
// missing. A table that appears later is not one that was held and judged, so
// the road then changes nothing.
inline const QString kTablaQueFalta = QStringLiteral("42P01");

// The one way the Suite begins a change of the structure of tables that
// exist (ALTER TABLE, DROP TABLE, a key added or dropped). Such a statement
// makes the server compute what the catalogue keeps for the table with the
// rights of whoever sends it: dropping a column builds a partition key and an
// index's expressions, adding a key plans a check over both tables, a rewrite
// computes defaults, generated columns, checks and every index again, and an
// IMMUTABLE function called with constants is folded wherever it stands.
// Running as another role (SET ROLE) is no shelter: code under it may set the
// role back. So, as a reader does before it plans: the family of the named
// tables is read, then a READ COMMITTED transaction begins with its waits
// bounded by `esperaMs` and `ademas` (SET statements), every table of it is
// held (SHARE UPDATE EXCLUSIVE, which every statement able to add code to a
// table waits for) before any other statement of the transaction, and only
// then is everything judged, defaults, generated columns and triggers too.
// A valid answer leaves that transaction open and the tables held: the
// caller sends its change and ends with confirmarTransaccion (or a rollback),
// which lets them go, so nothing is added between the judgement and the
// change's end. Otherwise nothing is left open; `fallo` gets the server's
// error when the transaction could not begin. `tablas`: names that resolve
// with ::regclass. For tests, `trasBloquear` runs between the lock and the
// judgement.
Reserva empezarCambioEstructura(QSqlDatabase db, const QStringList &tablas, int esperaMs,
                                const QStringList &ademas = {}, QSqlError *fallo = nullptr,
                                const std::function<void(QSqlDatabase)> &trasBloquear = {});
