#pragma once

#include "ConexionBd.h"

#include <QString>

class QSqlDatabase;
class QSqlError;

// What the Administración models show of a failed statement: a refusal for
// lack of rights as one sentence, a connection that is gone or a wait that
// gave up in the Suite's own words (by the SQLSTATE `codigo`, when known),
// otherwise the server's own first line without the severity word in front
// ("ERROR:  Esa persona ya tiene cuenta: x" becomes "Esa persona ya tiene
// cuenta: x"). An account function's own 42501 refusals carry their own text,
// so rights are told by the text, not the code.
QString textoErrorAd(const QString &texto, const QString &codigo = {});
QString textoErrorAd(const QSqlError &error);
// With the statement's connection: also a server gone without a SQLSTATE.
QString textoErrorAd(const QSqlError &error, const QSqlDatabase &db);

