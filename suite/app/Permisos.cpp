/*
 * Decides whether a table may be read or saved with the user's own account, and words the refusal.
 * `reservarLectura` turns row security off, resolves and locks the table, then asks
 * `tablaConReglas`, which runs the catalogue query. A check that cannot run counts as a refusal,
 * so the caller gets a text instead of a silent pass.
 */
#include "Permisos.h"

#include "NombresSql.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The first matching branch wins. A missing scada_owner role, a table owned by it or by a
// superuser, or a user who belongs to the owner but to none of the three named roles gives false,
// meaning no refusal. Otherwise row security or a policy gives true; with the first bound value
// true, so do rewrite rules, column defaults, check constraints and user triggers. The coalesce
// turns the NULL of a missing role into false.
const QString kConsultaReglas = uR"(SELECT CASE
  WHEN to_regrole('scada_owner') IS NULL OR c.relowner = to_regrole('scada_owner') THEN false
  WHEN (SELECT r.rolsuper FROM pg_roles r WHERE r.oid = c.relowner) THEN false
  WHEN NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_administrador'), 'MEMBER'), false)
       AND NOT coalesce(pg_has_role(session_user, to_regrole('scada_owner'), 'MEMBER'), false)
       AND NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_capitan'), 'MEMBER'), false)
       AND pg_has_role(session_user, c.relowner, 'MEMBER') THEN false
  ELSE c.relrowsecurity OR c.relforcerowsecurity
       OR EXISTS (SELECT FROM pg_policy p WHERE p.polrelid = c.oid)
       OR (? AND (EXISTS (SELECT FROM pg_rewrite w WHERE w.ev_class = c.oid)
                  OR EXISTS (SELECT FROM pg_attrdef d WHERE d.adrelid = c.oid)
                  OR EXISTS (SELECT FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'c')
                  OR EXISTS (SELECT FROM pg_trigger t WHERE t.tgrelid = c.oid AND NOT t.tgisinternal)))
  END FROM pg_class c WHERE c.oid = ?::regclass)"_s;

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

QString textoReglasAbrir()
{
    return u"Esta tabla tiene reglas que puso su departamento. Por seguridad, aquí no se abre con tu cuenta"_s;
}

QString textoReglasGuardar()
{
    return u"Esta tabla tiene reglas que puso su departamento. Por seguridad, aquí no se guarda con tu cuenta"_s;
}

QString textoSinRevisar() { return u"No se pudo revisar la tabla. Por seguridad, no se usa"_s; }

QString mensajePermiso(const QString &error, const QString &accion, const QString &codigo)
{
    const bool sinPermiso = codigo == u"42501" || error.contains(u"42501")
                            || error.contains(u"permission denied", Qt::CaseInsensitive)
                            || error.contains(u"permiso denegado", Qt::CaseInsensitive);
    return sinPermiso ? u"Tu departamento no puede "_s + accion : error;
}

bool quitarSeguridadFilas(QSqlDatabase db, bool local)
{
    QSqlQuery q(db);
    // LOCAL lasts until the transaction ends; without it the setting stays for the rest of the
    // connection.
    return q.exec(local ? u"SET LOCAL row_security = off"_s : u"SET row_security = off"_s);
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
    // Locked before the rules are read: adding a policy or enabling row security needs an
    // exclusive lock, so neither can slip in until the transaction ends.
    if (!ejecutar(db, u"LOCK TABLE "_s + *nombre + u" IN ACCESS SHARE MODE"_s, error))
        return false;
    const QString reglas = tablaConReglas(db, *nombre, false);
    if (reglas.isEmpty())
        return true;
    if (error)
        *error = reglas;
    return false;
}

QString tablaConReglas(QSqlDatabase db, const QString &tabla, bool guardar)
{
    QSqlQuery q(db);
    if (!q.prepare(kConsultaReglas))
        return textoSinRevisar();
    q.addBindValue(guardar);
    q.addBindValue(tabla);
    if (!q.exec() || !q.next())
        return textoSinRevisar();
    if (!q.value(0).toBool())
        return {};
    return guardar ? textoReglasGuardar() : textoReglasAbrir();
}
