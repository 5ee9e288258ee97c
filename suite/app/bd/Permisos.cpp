#include "Permisos.h"

#include "NombresSql.h"

#include <QRegularExpression>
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

// Two identifiers as citarIdentificador writes them, and nothing else: such a
// text can go into a statement as it stands.
bool citadaEntera(const QString &tabla)
{
    static const QRegularExpression forma(uR"(^"(?:[^"\x{0}]|"")+"\."(?:[^"\x{0}]|"")+"$)"_s);
    return forma.match(tabla).hasMatch();
}

// A transaction of one snapshot takes it at its first query; a lock taken
// before that makes the snapshot see the table as it stays while locked, so
// the rules check after it judges the table that is then read. A text that
// names nothing just leaves the lock to the usual path.
void bloquearAntes(QSqlDatabase db, const QString &tabla)
{
    if (!citadaEntera(tabla) || !ejecutar(db, u"SAVEPOINT ulmavera_reserva"_s, nullptr))
        return;
    const bool bloqueada = ejecutar(db, u"LOCK TABLE "_s + tabla + u" IN ACCESS SHARE MODE"_s, nullptr);
    if (!bloqueada)
        ejecutar(db, u"ROLLBACK TO SAVEPOINT ulmavera_reserva"_s, nullptr);
    ejecutar(db, u"RELEASE SAVEPOINT ulmavera_reserva"_s, nullptr);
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
    bloquearAntes(db, tabla);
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
