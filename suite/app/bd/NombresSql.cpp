/*
 * Looks a table text up in the server's catalogue through one query and rebuilds the name from the
 * row found, so the result carries its schema and no longer depends on the search path.
 */
#include "NombresSql.h"

#include "MensajeServidor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

std::optional<QString> resolverTabla(const QSqlDatabase &db, const QString &tabla, QString *error)
{
    QSqlQuery q(db);
    // Run as the reader before any judgement: only the catalogue's functions
    // and operators, whatever its path (see juicioSql.cpp).
    q.prepare(u"SELECT n.nspname, c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
              "ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
              "WHERE c.oid OPERATOR(pg_catalog.=) pg_catalog.to_regclass(?) "
              "AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p}'::pg_catalog.\"char\"[])"_s);
    q.addBindValue(tabla);
    if (!q.exec()) {
        if (error)
            *error = mensajeDelServidor(q.lastError(), db);
        return std::nullopt;
    }
    // An unknown name makes to_regclass null, which equals no oid; a view is dropped by relkind.
    // Both end here, without an SQL error.
    if (!q.next()) {
        if (error)
            *error = u"No hay una tabla llamada «%1»."_s.arg(tabla);
        return std::nullopt;
    }
    // Each part is quoted apart, so a dot within a name stays in it: schema a.b with table c gives
    // "a.b"."c".
    return citarIdentificador(q.value(0).toString()) + u'.' + citarIdentificador(q.value(1).toString());
}
