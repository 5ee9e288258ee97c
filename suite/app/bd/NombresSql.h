#pragma once

// citarIdentificador lives with the other SQL guards of the engines.
#include "guardasSql.h"

#include <QString>

#include <optional>

class QSqlDatabase;

// A table text that came from outside (QML, a document, the catalogue) is
// resolved by the server itself, as a bound value, before any statement names
// it. Gives "schema"."table" quoted, or nothing when the text does not name
// exactly one ordinary or partitioned table; `error` then says why.
std::optional<QString> resolverTabla(const QSqlDatabase &db, const QString &tabla, QString *error);
