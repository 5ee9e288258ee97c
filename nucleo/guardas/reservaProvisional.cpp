/*
 * When a requested table or one of its relatives belongs to an outside owner, holds the family's
 * tables against concurrent schema changes and judges whether they lean on code of other owners.
 * The steps share one connection and one open transaction: the catalogue gives a plan, the plan
 * becomes a single LOCK TABLE, and the judgement reads the catalogue again under that lock. The
 * first step that refuses ends the chain with a Reserva carrying a text and a code.
 */
#include "reservaProvisional.h"

#include "guardasSql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Walks from the requested names to parents, children and the relations a view's rule reads; UNION
// drops oids already found, so going from parent to child and back ends. In ajena stay members
// whose owner is neither scada_owner nor a superuser, except where session_user belongs to the
// owner's role and to none of the three named ones. Without a scada_owner role ajena is empty.
const QString kFamilia = uR"(WITH RECURSIVE familia (oid) AS (
    SELECT to_regclass(n)::oid FROM json_array_elements_text(?::json) n
  UNION
    SELECT x.oid FROM familia f CROSS JOIN LATERAL (
        SELECT i.inhrelid FROM pg_inherits i WHERE i.inhparent = f.oid
      UNION ALL
        SELECT i.inhparent FROM pg_inherits i WHERE i.inhrelid = f.oid
      UNION ALL
        SELECT d.refobjid FROM pg_rewrite w JOIN pg_depend d ON d.classid = 'pg_rewrite'::regclass
           AND d.objid = w.oid AND d.refclassid = 'pg_class'::regclass AND d.refobjid <> f.oid
         WHERE w.ev_class = f.oid
    ) AS x (oid)
), ajena AS (
  SELECT c.oid, c.relkind FROM familia f JOIN pg_class c ON c.oid = f.oid
   WHERE to_regrole('scada_owner') IS NOT NULL AND c.relowner <> to_regrole('scada_owner')
     AND NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.oid = c.relowner)
     AND NOT (NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_administrador'), 'MEMBER'), false)
              AND NOT coalesce(pg_has_role(session_user, to_regrole('scada_owner'), 'MEMBER'), false)
              AND NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_capitan'), 'MEMBER'), false)
              AND pg_has_role(session_user, c.relowner, 'MEMBER'))
))"_s;

// A single member in ajena brings in every ordinary and partitioned table of the family. The
// privilege list is met by holding any one of them. Ordering by oid makes sessions that share a
// family ask for its locks in the same order.
const QString kPlan = kFamilia + uR"(
SELECT format('%I.%I', n.nspname, c.relname),
       has_table_privilege(c.oid, 'UPDATE, DELETE, TRUNCATE, MAINTAIN')
  FROM familia f JOIN pg_class c ON c.oid = f.oid JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE EXISTS (SELECT FROM ajena) AND c.relkind IN ('r', 'p')
 ORDER BY c.oid)"_s;

// True when an ajena member is a materialized view or foreign table, or when one depends, directly
// or through its indexes, extended statistics or check constraints, on a function or operator
// owned by neither scada_owner nor a superuser.
const QString kJuicio = kFamilia + uR"(, ajeno (dueno) AS (
  SELECT CASE d.refclassid WHEN 'pg_proc'::regclass THEN (SELECT p.proowner FROM pg_proc p WHERE p.oid = d.refobjid)
                           WHEN 'pg_operator'::regclass THEN (SELECT o.oprowner FROM pg_operator o WHERE o.oid = d.refobjid)
                           WHEN 'pg_type'::regclass THEN (SELECT y.typowner FROM pg_type y WHERE y.oid = d.refobjid) END
    FROM ajena a JOIN pg_depend d ON d.refclassid IN ('pg_proc'::regclass, 'pg_operator'::regclass)
     AND ((d.classid = 'pg_class'::regclass AND (d.objid = a.oid OR d.objid IN (SELECT x.indexrelid FROM pg_index x WHERE x.indrelid = a.oid)))
       OR (d.classid = 'pg_statistic_ext'::regclass AND d.objid IN (SELECT s.oid FROM pg_statistic_ext s WHERE s.stxrelid = a.oid))
       OR (d.classid = 'pg_constraint'::regclass AND d.objid IN (SELECT k.oid FROM pg_constraint k WHERE k.conrelid = a.oid AND k.contype = 'c')))
)
SELECT EXISTS (SELECT FROM ajena WHERE relkind IN ('m', 'f'))
    OR EXISTS (SELECT FROM ajeno j WHERE j.dueno <> to_regrole('scada_owner')
                                     AND NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.oid = j.dueno)))"_s;

QString listaJson(const QStringList &tablas)
{
    // One array keeps the query at a single placeholder for however many tables; an empty list
    // becomes [] and finds no family.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(tablas)).toJson(QJsonDocument::Compact));
}

Reserva fallo(const QSqlQuery &q)
{
    const QString codigo = q.lastError().nativeErrorCode();
    const QString espera = textoEspera(codigo);
    // The code is filled with "-" when the driver gives none, because an empty one marks a refusal
    // by rules in juzgarReserva.
    return {espera.isEmpty() ? textoSinRevisar() : espera, codigo.isEmpty() ? u"-"_s : codigo};
}

} // namespace

PlanReserva planearReserva(QSqlDatabase db, const QStringList &tablas)
{
    PlanReserva plan;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(kPlan)) {
        const Reserva r = fallo(q);
        plan.error = r.error;
        plan.codigo = r.codigo;
        return plan;
    }
    q.addBindValue(listaJson(tablas));
    if (!q.exec()) {
        const Reserva r = fallo(q);
        plan.error = r.error;
        plan.codigo = r.codigo;
        return plan;
    }
    while (q.next()) {
        plan.bloquear.append(q.value(0).toString());
        // One table without the privilege decides for the whole plan: true, false, true ends as
        // false.
        plan.directo = plan.directo && q.value(1).toBool();
    }
    return plan;
}

Reserva bloquearPlan(QSqlDatabase db, const PlanReserva &plan)
{
    if (!plan.error.isEmpty())
        return {plan.error, plan.codigo};
    if (plan.bloquear.isEmpty())
        return {};
    // Answers with PostgreSQL's insufficient_privilege before asking the server, where a failed
    // statement would abort the transaction.
    if (!plan.directo)
        return {textoSinRevisar(), u"42501"_s};
    QSqlQuery q(db);
    if (!q.exec(u"LOCK TABLE %1 IN SHARE UPDATE EXCLUSIVE MODE"_s.arg(plan.bloquear.join(u", "_s))))
        return fallo(q);
    return {};
}

Reserva juzgarReserva(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, const PlanReserva &plan)
{
    // The family may have grown between plan and lock. With a and b held and a, b, c found now, c
    // is unlocked and the answer is "reintentar"; a table that has since left is no obstacle. This
    // relies on the second reading seeing later commits, as read committed does.
    const PlanReserva ahora = planearReserva(db, tablas);
    if (!ahora.error.isEmpty())
        return {ahora.error, ahora.codigo};
    const QSet<QString> tomadas(plan.bloquear.cbegin(), plan.bloquear.cend());
    for (const QString &t : ahora.bloquear) {
        if (!tomadas.contains(t))
            return {textoSinRevisar(), u"reintentar"_s};
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(kJuicio))
        return fallo(q);
    q.addBindValue(listaJson(tablas));
    if (!q.exec() || !q.next())
        return fallo(q);
    const bool guardar = uso == UsoTablas::Guardar;
    if (q.value(0).toBool())
        return {guardar ? textoReglasGuardar() : textoReglasAbrir(), {}};
    for (const QString &t : tablas) {
        const QString reglas = tablaConReglas(db, t, guardar);
        if (!reglas.isEmpty())
            return {reglas, {}};
    }
    return {};
}

Reserva reservarTablas(QSqlDatabase db, const QStringList &tablas, UsoTablas uso,
                       const std::function<void(QSqlDatabase)> &despuesDeBloquear)
{
    const PlanReserva plan = planearReserva(db, tablas);
    const Reserva bloqueo = bloquearPlan(db, plan);
    if (!bloqueo.valida())
        return bloqueo;
    // Runs with the locks held and before the judgement, also when the plan was empty and nothing
    // was locked.
    if (despuesDeBloquear)
        despuesDeBloquear(db);
    return juzgarReserva(db, tablas, uso, plan);
}
