#include "NombresSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

std::optional<QString> resolverTabla(const QSqlDatabase &db, const QString &tabla, QString *error)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
              "WHERE c.oid = to_regclass(?) AND c.relkind IN ('r', 'p')"_s);
    q.addBindValue(tabla);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next()) {
        if (error)
            *error = u"No hay una tabla llamada «%1»."_s.arg(tabla);
        return std::nullopt;
    }
    return citarIdentificador(q.value(0).toString()) + u'.' + citarIdentificador(q.value(1).toString());
}
