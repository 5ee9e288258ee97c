#include "guardasSql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A write through a table reaches its inheritance children and partitions
// too: their checks, defaults and row triggers run with the writer's rights.
// So every relation the table reaches is judged, each by its own owner. A
// column of a type a department owns counts too: a domain's checks run on
// every value written into it, and its owner may add one at any moment
// (NOT VALID, with no lock on the tables that use it).
// A write also computes every index's expressions and partial predicate
// (exclusion constraints included), and a partitioned table's key
// expressions to route the row; a foreign table hands it to its wrapper.
// Their functions may be changed by their owner at any moment (CREATE OR
// REPLACE FUNCTION locks no table), so what they call is not judged: on a
// save any of them refuses the table. What else a department's table holds
// runs nothing a department wrote: operator classes and access methods are
// a superuser's, a foreign key's queries run with the rights of the owner of
// the table they read or change, a statistics object's expressions are
// computed only by ANALYZE, with its table owner's rights.
const QString kConsultaReglas = uR"(WITH RECURSIVE alcanzada (oid) AS (
    SELECT ?::regclass::oid
  UNION
    SELECT i.inhrelid FROM pg_inherits i JOIN alcanzada a ON i.inhparent = a.oid
)
SELECT bool_or(CASE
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
                  OR EXISTS (SELECT FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype IN ('c', 'x'))
                  OR EXISTS (SELECT FROM pg_index x WHERE x.indrelid = c.oid
                               AND (x.indexprs IS NOT NULL OR x.indpred IS NOT NULL))
                  OR EXISTS (SELECT FROM pg_partitioned_table p WHERE p.partrelid = c.oid
                               AND p.partexprs IS NOT NULL)
                  OR c.relkind = 'f'
                  OR EXISTS (SELECT FROM pg_trigger t WHERE t.tgrelid = c.oid AND NOT t.tgisinternal)
                  OR EXISTS (SELECT FROM pg_attribute a JOIN pg_type y ON y.oid = a.atttypid
                             WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
                               AND y.typowner IS DISTINCT FROM to_regrole('scada_owner')
                               AND NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.oid = y.typowner))))
  END) FROM alcanzada a JOIN pg_class c ON c.oid = a.oid)"_s;

// Reading a column runs code of its type's owner wherever the statement
// casts or compares it: a cast to text, an implicit cast chosen for SUM or for
// a comparison with a time. So the types of the columns are followed down to
// every type they are made of (a domain's base, an array's element, a
// composite's fields, a range's subtype, a multirange's range), and each must
// belong to scada_owner or a superuser; a plain member of a department may
// also use its own department's types, whose code runs with its own rights. A
// department can make a cast only on a type it owns, and it cannot give a
// type away to those roles, so a table that passes keeps passing while the
// reader holds its lock.
const QString kConsultaTipos = uR"(WITH RECURSIVE tipo (oid) AS (
    SELECT a.atttypid FROM pg_attribute a
     WHERE a.attrelid = ?::regclass AND a.attnum > 0 AND NOT a.attisdropped
  UNION
    SELECT parte.oid FROM tipo t JOIN pg_type y ON y.oid = t.oid
    CROSS JOIN LATERAL (
        SELECT y.typbasetype WHERE y.typtype = 'd'
      UNION ALL
        SELECT y.typelem WHERE y.typelem <> 0
      UNION ALL
        SELECT a.atttypid FROM pg_attribute a
         WHERE y.typtype = 'c' AND a.attrelid = y.typrelid AND a.attnum > 0 AND NOT a.attisdropped
      UNION ALL
        SELECT r.rngsubtype FROM pg_range r WHERE r.rngtypid = y.oid
      UNION ALL
        SELECT r.rngtypid FROM pg_range r WHERE r.rngmultitypid = y.oid
    ) AS parte (oid)
)
SELECT to_regrole('scada_owner') IS NOT NULL AND coalesce(bool_or(
       y.typowner IS DISTINCT FROM to_regrole('scada_owner')
   AND NOT coalesce((SELECT r.rolsuper FROM pg_roles r WHERE r.oid = y.typowner), false)
   AND NOT (NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_administrador'), 'MEMBER'), false)
            AND NOT coalesce(pg_has_role(session_user, to_regrole('scada_owner'), 'MEMBER'), false)
            AND NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_capitan'), 'MEMBER'), false)
            AND coalesce(pg_has_role(session_user, y.typowner, 'MEMBER'), false))), false)
FROM tipo t JOIN pg_type y ON y.oid = t.oid)"_s;

// Empty when every column's type may be used; otherwise the refusal.
QString tiposAjenos(QSqlDatabase db, const QString &tabla, bool guardar)
{
    QSqlQuery q(db);
    if (!q.prepare(kConsultaTipos))
        return textoSinRevisar();
    q.addBindValue(tabla);
    if (!q.exec() || !q.next() || q.value(0).isNull())
        return textoSinRevisar();
    if (!q.value(0).toBool())
        return {};
    return guardar ? textoTiposGuardar() : textoTiposAbrir();
}

}  // namespace

QString citarIdentificador(const QString &nombre)
{
    QString citado = nombre;
    citado.replace(u'"', u"\"\""_s);
    return u'"' + citado + u'"';
}

bool existeTabla(QSqlDatabase db, const QString &tabla)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    if (!q.prepare(u"SELECT to_regclass(?) IS NOT NULL"_s))
        return false;
    q.addBindValue(tabla);
    if (!q.exec() || !q.next())
        return false;
    return q.value(0).toBool();
}

bool quitarSeguridadFilas(QSqlDatabase db, bool local)
{
    QSqlQuery q(db);
    return q.exec(local ? u"SET LOCAL row_security = off"_s : u"SET row_security = off"_s);
}

bool acotarEspera(QSqlDatabase db, int esperaMs, bool local)
{
    const QString ambito = local ? u"SET LOCAL "_s : u"SET "_s;
    QSqlQuery q(db);
    return q.exec(ambito + u"lock_timeout = "_s + QString::number(esperaMs))
           && q.exec(ambito + u"statement_timeout = "_s + QString::number(esperaMs));
}

QString textoEspera(const QString &codigo)
{
    if (codigo == u"55P03")
        return u"La tabla está ocupada por otro trabajo y no se pudo esperar más. Inténtalo de nuevo en un momento"_s;
    if (codigo == u"57014")
        return u"El servidor tardó demasiado y se dejó de esperar. Inténtalo de nuevo en un momento"_s;
    if (codigo == u"40P01")
        return u"Otro trabajo esperaba lo mismo que este y el servidor detuvo este para que ambos no se "
               u"esperaran sin fin. Inténtalo de nuevo"_s;
    return {};
}

QString textoReglasAbrir()
{
    return u"Esta tabla tiene reglas que puso su departamento. Por seguridad, aquí no se abre con tu cuenta"_s;
}

QString textoReglasGuardar()
{
    return u"Esta tabla tiene reglas que puso su departamento. Por seguridad, aquí no se guarda con tu cuenta"_s;
}

QString textoSinRevisar() { return u"No se pudo revisar la tabla. Por seguridad, no se usa"_s; }

QString textoTiposAbrir()
{
    return u"Esta tabla tiene columnas de un tipo que hizo un departamento. Por seguridad, aquí no se abre con tu "
           u"cuenta"_s;
}

QString textoTiposGuardar()
{
    return u"Esta tabla tiene columnas de un tipo que hizo un departamento. Por seguridad, aquí no se guarda con tu "
           u"cuenta"_s;
}

QString tablaConReglas(QSqlDatabase db, const QString &tabla, bool guardar)
{
    QSqlQuery q(db);
    if (!q.prepare(kConsultaReglas))
        return textoSinRevisar();
    q.addBindValue(tabla);
    q.addBindValue(guardar);
    if (!q.exec() || !q.next() || q.value(0).isNull())
        return textoSinRevisar();
    if (q.value(0).toBool())
        return guardar ? textoReglasGuardar() : textoReglasAbrir();
    return tiposAjenos(db, tabla, guardar);
}
