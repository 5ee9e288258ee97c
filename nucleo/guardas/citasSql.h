#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <optional>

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
// The same for the rest of a transaction, as a statement of its first trip.
inline const QString kSinSeguridadFilas = QStringLiteral("SET LOCAL row_security = off");

// The privileges of which LOCK TABLE asks one for any mode above ROW
// EXCLUSIVE, as the text argument of has_table_privilege: UPDATE, DELETE,
// TRUNCATE and, from PostgreSQL 17 on, MAINTAIN, which a 16 server does not
// know and refuses to hear named. An SQL expression, chosen by the server it
// runs on, so that one statement text serves every version.
QString privilegiosDeBloqueo();
