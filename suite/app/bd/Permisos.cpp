#include "Permisos.h"

#include "NombresSql.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

bool ejecutar(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

}  // namespace

QString mensajePermiso(const QString &error, const QString &accion, const QString &codigo)
{
    const bool sinPermiso = codigo == u"42501" || error.contains(u"42501")
                            || error.contains(u"permission denied", Qt::CaseInsensitive)
                            || error.contains(u"permiso denegado", Qt::CaseInsensitive);
    return sinPermiso ? u"Tu departamento no puede "_s + accion : error;
}

bool reservarLectura(QSqlDatabase db, const QString &tabla, bool soloSeguridad, QString *error)
{
    if (!ejecutar(db, u"SET LOCAL row_security = off"_s, error))
        return false;
    if (soloSeguridad)
        return true;
    // The text may come from QML or a document: only the server's own
    // canonical name of one real table is ever placed in the statement.
    const std::optional<QString> nombre = resolverTabla(db, tabla, error);
    if (!nombre)
        return false;
    if (!ejecutar(db, u"LOCK TABLE "_s + *nombre + u" IN ACCESS SHARE MODE"_s, error))
        return false;
    const QString reglas = tablaConReglas(db, *nombre, false);
    if (reglas.isEmpty())
        return true;
    if (error)
        *error = reglas;
    return false;
}
