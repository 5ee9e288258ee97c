/*
 * Reaches beneath an open Qt connection to its libpq handle, from which the two state checks read
 * what libpq already knows, with no round trip to the server.
 */
#include "ConexionPg.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

void LiberarResultadoPg::operator()(pg_result *resultado) const
{
    PQclear(resultado);
}

pg_conn *conexionPg(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant manija = db.driver()->handle();
    // The driver's handle is typed by the struct's own name, "pg_conn*".
    if (!manija.isValid()
        || (qstrcmp(manija.typeName(), "PGconn*") != 0 && qstrcmp(manija.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant stores the pointer itself, hence the extra level of indirection; the connection
    // still belongs to the driver.
    return *static_cast<PGconn *const *>(manija.constData());
}

bool fueraDeTransaccion(const QSqlDatabase &db)
{
    PGconn *pg = conexionPg(db);
    return pg && PQtransactionStatus(pg) == PQTRANS_IDLE;
}

bool conexionRota(const QSqlDatabase &db)
{
    PGconn *pg = conexionPg(db);
    return !pg || PQstatus(pg) == CONNECTION_BAD;
}
