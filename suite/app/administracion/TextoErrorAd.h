#pragma once

#include <QString>

class QSqlError;

// What the Administración models show of a failed statement: a refusal for
// lack of rights as one sentence, otherwise the server's own first line
// without the severity word in front ("ERROR:  Esa persona ya tiene cuenta: x"
// becomes "Esa persona ya tiene cuenta: x"). An account function's own 42501
// refusals carry their own text, so rights are told by the text, not the code.
QString textoErrorAd(const QString &texto);
QString textoErrorAd(const QSqlError &error);
