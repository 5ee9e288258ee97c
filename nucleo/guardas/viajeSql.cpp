/*
 * Runs SQL on the libpq handle inside an open Qt connection, so that several statements travel in
 * one message and a failure in a later one is still seen. ejecutarSeguidas joins its list for
 * ejecutarJuntas, and goes through QSqlQuery one statement at a time when that sent nothing.
 * fallida and errorDe read the result, a null one standing for a failure.
 */
#include "viajeSqlInterno.h"

#include <QSqlDriver>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace guardas::detalle {

PGconn *manijaPg(QSqlDatabase db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant manija = db.driver()->handle();
    // The cast below holds only for a variant that stores this pointer type; PGconn is a typedef
    // of pg_conn, so either name is accepted.
    if (!manija.isValid()
        || (qstrcmp(manija.typeName(), "PGconn*") != 0 && qstrcmp(manija.typeName(), "pg_conn*") != 0))
        return nullptr;
    PGconn *pg = *static_cast<PGconn *const *>(manija.constData());
    return pg && PQstatus(pg) == CONNECTION_OK ? pg : nullptr;
}

std::optional<ResultadoPg> ejecutarJuntas(QSqlDatabase db, const QString &sql)
{
    PGconn *pg = manijaPg(db);
    if (!pg || PQtransactionStatus(pg) == PQTRANS_ACTIVE)
        return std::nullopt;
    // A null result, unlike nullopt, means the send was tried and failed, so ejecutarSeguidas
    // reports it and does not send again.
    if (!PQsendQuery(pg, sql.toUtf8().constData()))
        return ResultadoPg();
    ResultadoPg respuesta;
    bool conFilas = false;
    bool fallo = false;
    while (PGresult *siguiente = PQgetResult(pg)) {
        ResultadoPg r(siguiente);
        const ExecStatusType estado = PQresultStatus(r.get());
        // Reading goes on after a failure because libpq takes no new command until PQgetResult has
        // returned null.
        if (fallo)
            continue;
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
            fallo = true;
            respuesta = std::move(r);
        } else if (estado == PGRES_TUPLES_OK || !conFilas) {
            // For SET, SELECT, SET the SELECT's rows are kept: the last SET finds conFilas true
            // and is passed over.
            conFilas = estado == PGRES_TUPLES_OK;
            respuesta = std::move(r);
        }
    }
    return respuesta;
}

bool fallida(const ResultadoPg &r)
{
    const ExecStatusType estado = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    return estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK;
}

QSqlError errorDe(QSqlDatabase db, const ResultadoPg &r)
{
    const char *mensaje = r ? PQresultErrorMessage(r.get()) : PQerrorMessage(manijaPg(db));
    // With no result there is no SQLSTATE, and textoFalloSql reads the empty code as a lost
    // connection.
    const char *codigo = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(u"No se pudo ejecutar"_s, QString::fromUtf8(mensaje ? mensaje : "").trimmed(),
                     QSqlError::StatementError, QString::fromLatin1(codigo ? codigo : ""));
}

bool ejecutarSeguidas(QSqlDatabase db, const QStringList &sentencias, QSqlError *error)
{
    if (const std::optional<ResultadoPg> juntas = ejecutarJuntas(db, sentencias.join(u"; "_s))) {
        if (!fallida(*juntas))
            return true;
        if (error)
            *error = errorDe(db, *juntas);
        return false;
    }
    for (const QString &sentencia : sentencias) {
        QSqlQuery q(db);
        if (!q.exec(sentencia)) {
            if (error)
                *error = q.lastError();
            return false;
        }
    }
    return true;
}

}  // namespace guardas::detalle
