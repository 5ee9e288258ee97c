#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Runs one statement that carries a secret (a password, a SCRAM verifier, a
// collector key) with the values as real parameters ($1, $2 …) of libpq, on the
// connection's own PGconn. The Qt driver would write them into the statement
// text, which the server logs when the statement fails.
//
// `primerValor` receives the first column of the first row, when there is one;
// `codigo` the SQLSTATE of a failure.
bool ejecutarConSecreto(QSqlDatabase db, const QString &sql, const QStringList &valores, QString *error,
                        QString *primerValor = nullptr, QString *codigo = nullptr);
