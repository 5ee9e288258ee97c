/*
 * Builds quoted names and literals for SQL text, and asks or sets small things on a connection.
 */
#include "citasSql.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString privilegiosDeBloqueo()
{
    return uR"((CASE WHEN pg_catalog.current_setting('server_version_num')::pg_catalog.int4 OPERATOR(pg_catalog.>=) 170000
      THEN 'UPDATE, DELETE, TRUNCATE, MAINTAIN' ELSE 'UPDATE, DELETE, TRUNCATE' END))"_s;
}

QString literalSql(QSqlDatabase db, const QVariant &valor)
{
    // The field takes the value's own type, from which the driver decides how to write the
    // literal.
    QSqlField campo(u"valor"_s, valor.metaType());
    campo.setValue(valor);
    return db.driver()->formatValue(campo);
}

QString citarIdentificador(const QString &nombre)
{
    QString citado = nombre;
    // A name a"b comes out as "a""b".
    citado.replace(u'"', u"\"\""_s);
    return u'"' + citado + u'"';
}

std::optional<bool> existeTablaSabido(QSqlDatabase db, const QString &tabla, QSqlError *fallo)
{
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery q(db);
    // to_regclass answers null for a missing relation instead of failing, so false means missing
    // and nullopt means the question failed.
    if (q.prepare(u"SELECT pg_catalog.to_regclass(?) IS NOT NULL"_s)) {
        q.addBindValue(tabla);
        if (q.exec() && q.next())
            return q.value(0).toBool();
    }
    if (fallo)
        *fallo = q.lastError();
    return std::nullopt;
}

bool quitarSeguridadFilas(QSqlDatabase db, bool local)
{
    QSqlQuery q(db);
    return q.exec(local ? kSinSeguridadFilas : u"SET row_security = off"_s);
}
