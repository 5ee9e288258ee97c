#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <libpq-fe.h>

// What the guards send to the server past the Qt driver, on the connection's
// own libpq handle. For the guards' own files only.
namespace guardas::detalle {

PGconn *manijaPg(QSqlDatabase db);

struct LiberarPg
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using ResultadoPg = std::unique_ptr<PGresult, LiberarPg>;

// Several statements in one message, each run on a snapshot of its own. The
// Qt driver keeps only the first one's result, and a later one's failure
// would pass unseen. The answer is the failure that stopped the rest, else
// the last result that carries rows (a trip may end with a SET that puts a
// setting back), else the last one. Nothing when the connection is still
// busy with a result the driver has not finished reading: the caller then
// sends them one by one.
std::optional<ResultadoPg> ejecutarJuntas(QSqlDatabase db, const QString &sql);
bool fallida(const ResultadoPg &r);
QSqlError errorDe(QSqlDatabase db, const ResultadoPg &r);

// In one trip when the connection is free, one by one while it still streams
// another result; the first refusal stops the rest either way.
bool ejecutarSeguidas(QSqlDatabase db, const QStringList &sentencias, QSqlError *error);

}  // namespace guardas::detalle
