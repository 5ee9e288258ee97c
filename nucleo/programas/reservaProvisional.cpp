/*
 * Checks a list of tables before they are read or saved. For each one it asks whether its family
 * is foreign to the account, locks it if so, lets the caller act, applies the table rules and, for
 * foreign tables only, looks at what the planner would compute. The first refusal or database
 * error ends the list.
 */
#include "reservaProvisional.h"

#include "guardasSql.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Whether the relation or one of its children belongs to a department the
// account does not act for.
const QString kAjena = uR"(WITH RECURSIVE fam (oid) AS (
    SELECT ?::regclass::oid
  UNION
    SELECT i.inhrelid FROM pg_inherits i JOIN fam f ON i.inhparent = f.oid
)
SELECT coalesce(bool_or(to_regrole('scada_owner') IS NOT NULL
   AND c.relowner <> to_regrole('scada_owner')
   AND NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.oid = c.relowner)
   AND NOT (NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_administrador'), 'MEMBER'), false)
            AND NOT coalesce(pg_has_role(session_user, to_regrole('scada_owner'), 'MEMBER'), false)
            AND NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_capitan'), 'MEMBER'), false)
            AND pg_has_role(session_user, c.relowner, 'MEMBER'))), false)
FROM fam JOIN pg_class c ON c.oid = fam.oid)"_s;

// What the planner computes: index expressions and predicates, statistics
// objects, partition keys and CHECK constraints of the family, refused when
// they use a function, operator or type that is neither the plant's nor a
// superuser's.
const QString kExpresiones = uR"(WITH RECURSIVE hijos (oid) AS (
    SELECT ?::regclass::oid
  UNION
    SELECT i.inhrelid FROM pg_inherits i JOIN hijos h ON i.inhparent = h.oid
), padres (oid) AS (
    SELECT ?::regclass::oid
  UNION
    SELECT i.inhparent FROM pg_inherits i JOIN padres p ON i.inhrelid = p.oid
), fam (oid) AS (
    SELECT oid FROM hijos UNION SELECT oid FROM padres
), objeto (classid, objid) AS (
    SELECT 'pg_class'::regclass, oid FROM fam
  UNION ALL
    SELECT 'pg_class'::regclass, x.indexrelid FROM pg_index x JOIN fam ON x.indrelid = fam.oid
  UNION ALL
    SELECT 'pg_constraint'::regclass, k.oid FROM pg_constraint k JOIN fam ON k.conrelid = fam.oid
  UNION ALL
    SELECT 'pg_statistic_ext'::regclass, s.oid FROM pg_statistic_ext s JOIN fam ON s.stxrelid = fam.oid
), dueno (rol) AS (
    SELECT CASE d.refclassid WHEN 'pg_proc'::regclass THEN (SELECT p.proowner FROM pg_proc p WHERE p.oid = d.refobjid)
                             WHEN 'pg_operator'::regclass THEN (SELECT o.oprowner FROM pg_operator o WHERE o.oid = d.refobjid)
                             WHEN 'pg_type'::regclass THEN (SELECT t.typowner FROM pg_type t WHERE t.oid = d.refobjid) END
      FROM pg_depend d JOIN objeto o ON d.classid = o.classid AND d.objid = o.objid
     WHERE d.refclassid IN ('pg_proc'::regclass, 'pg_operator'::regclass, 'pg_type'::regclass)
)
SELECT EXISTS (SELECT FROM dueno WHERE rol IS DISTINCT FROM to_regrole('scada_owner')
                  AND NOT coalesce((SELECT r.rolsuper FROM pg_roles r WHERE r.oid = dueno.rol), false)))"_s;

// Also covers a query that ran but gave no row: there is no error text then, so the general
// message is used.
Reserva fallo(const QSqlQuery &q)
{
    return {q.lastError().text().isEmpty() ? textoSinRevisar() : q.lastError().text(), q.lastError().nativeErrorCode()};
}

}  // namespace

// An empty list gives a valid Reserva. A refusal by the rules carries no code, while a database
// failure carries the native one, which lets the caller tell them apart. Locks last until the
// transaction ends, so the caller must have one open; LOCK TABLE fails outside it.
Reserva reservarTablas(QSqlDatabase db, const QStringList &tablas, UsoTablas uso,
                       const std::function<void(QSqlDatabase)> &despuesDeBloquear)
{
    for (const QString &tabla : tablas) {
        QSqlQuery q(db);
        q.prepare(kAjena);
        q.addBindValue(tabla);
        if (!q.exec() || !q.next())
            return fallo(q);
        // True as soon as one relation of the family is foreign. Without the role scada_owner
        // nothing is foreign. A member of one of the three general roles named in the query finds
        // department tables foreign even if also a member of the owning role.
        const bool ajena = q.value(0).toBool();
        // This mode holds off changes to the table's structure while rows can still be read and
        // written. The lock comes before the checks below so that what they read still holds
        // afterwards.
        if (ajena && !q.exec(u"LOCK TABLE %1 IN SHARE UPDATE EXCLUSIVE MODE"_s.arg(tabla)))
            return fallo(q);
        // Runs once per table that gets this far, locked or not, and before its rules are read.
        if (despuesDeBloquear)
            despuesDeBloquear(db);
        const QString reglas = tablaConReglas(db, tabla, uso == UsoTablas::Guardar);
        if (!reglas.isEmpty())
            return {reglas, {}};
        if (!ajena)
            continue;
        // Bound twice because the query walks from the table down to its children and up to its
        // parents.
        q.prepare(kExpresiones);
        q.addBindValue(tabla);
        q.addBindValue(tabla);
        if (!q.exec() || !q.next())
            return fallo(q);
        if (q.value(0).toBool())
            return {textoReglasAbrir(), {}};
    }
    return {};
}
