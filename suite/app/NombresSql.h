#pragma once

#include <QString>

#include <optional>

class QSqlDatabase;

// The one way a name reaches SQL text: wrapped in double quotes, every double
// quote inside doubled. Never QSqlDriver::escapeIdentifier, which leaves a name
// that already starts and ends with a quote as it is.
QString citarIdentificador(const QString &nombre);

// A table text that came from outside (QML, a document, the catalogue) is
// resolved by the server itself, as a bound value, before any statement names
// it. Gives "schema"."table" quoted, or nothing when the text does not name
// exactly one ordinary or partitioned table; `error` then says why.
std::optional<QString> resolverTabla(const QSqlDatabase &db, const QString &tabla, QString *error);
