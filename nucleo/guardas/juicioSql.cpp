#include "juicioInterno.h"

#include "citasSql.h"
#include "preparadaInterno.h"
#include "textosGuardas.h"
#include "viajeSqlInterno.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace guardas::detalle {

namespace {

// Everything a statement over the named relations reaches: the relations a
// view reads (down to the tables) and the functions its query calls, what a
// function written with BEGIN ATOMIC among those reads and calls (its body
// is planned into the statement, a table it reads is read as a view's), and
// every inheritance parent and child and partition of those relations. The
// planner reads the children's checks, and a write into a partition computes
// its parents' keys. A function whose body is a string keeps no record of
// what it reads: it cannot be followed. For each relation, whether it is a
// department's that this account does not act for, whether the account may
// lock it in SHARE UPDATE EXCLUSIVE itself, and whether the statement names
// it (what the company base's function takes as what the account reads).
// Rules and relations are looked up by each object reached (OFFSET 0): the
// planner expects many and would read the whole catalogue for the few.
//
// Who acts for a department: an account shown to hold no right its
// department lacks, from every place the server keeps one. Its one row in
// pg_auth_members is its membership of that one department's role (a
// "depto_" group, as the company base makes them, granted directly), plain:
// no ADMIN option, its rights inherited; no role is a member of it and it
// granted no membership. No pg_shdepend row of any kind names it in this
// base or among the shared objects (it owns nothing, is named in no grant,
// policy or user mapping, holds nothing on a database, a tablespace or a
// parameter), it set and is given no default privileges, and it holds none
// of the attributes that carry rights (superuser, CREATEROLE, CREATEDB,
// REPLICATION, BYPASSRLS). Anything not shown is no exemption. Its department's code then runs with no right the
// department's own people lack. A captain, an administrator, a maintenance
// account, a member of a second department (whose tables that code could
// read) or an account given a table of its own is no such account, and locks
// and judges what it reads like any other.
//
// Everything this statement calls is the catalogue's, whatever the path:
// it runs as the reader, before any refusal, and the reader's path names
// schemas a department may create in (public where a plant gave it CREATE,
// or one it made under the reader's login, the path's "$user"). There an
// operator or function that matches the arguments exactly wins over
// pg_catalog's that needs a conversion (=(oid, regclass), <>(oid, integer),
// ~~(name, name), unnest(text[])...), whatever the order of the path. So
// every function and type carries its schema and every operator is written
// OPERATOR(pg_catalog.x), the one form no path changes (a path set later
// only makes the server plan the statement again under it). IN, NOT IN and
// IS DISTINCT FROM look = up by the path: they are written = ANY, <> ALL,
// and (a = b) IS NOT TRUE, the same on owners, which are never null.
const QString kAlcance = uR"(WITH RECURSIVE
pedida (oid) AS (
    SELECT n::pg_catalog.regclass::pg_catalog.oid
      FROM pg_catalog.unnest(ARRAY(SELECT pg_catalog.json_array_elements_text($1::pg_catalog.json))) AS n),
leida (clase, oid) AS (
    SELECT 'pg_catalog.pg_class'::pg_catalog.regclass::pg_catalog.oid, oid FROM pedida
  UNION
    SELECT r.clase, r.oid FROM leida l CROSS JOIN LATERAL (
        SELECT d.refclassid, d.refobjid FROM pg_catalog.pg_rewrite w
          JOIN pg_catalog.pg_depend d ON d.classid OPERATOR(pg_catalog.=) 'pg_catalog.pg_rewrite'::pg_catalog.regclass
                                     AND d.objid OPERATOR(pg_catalog.=) w.oid
         WHERE l.clase OPERATOR(pg_catalog.=) 'pg_catalog.pg_class'::pg_catalog.regclass
           AND w.ev_class OPERATOR(pg_catalog.=) l.oid
           AND (d.refclassid OPERATOR(pg_catalog.=) 'pg_catalog.pg_class'::pg_catalog.regclass
                AND d.refobjid OPERATOR(pg_catalog.<>) l.oid
                OR d.refclassid OPERATOR(pg_catalog.=) 'pg_catalog.pg_proc'::pg_catalog.regclass)
      UNION ALL
        SELECT d.refclassid, d.refobjid FROM pg_catalog.pg_proc f
          JOIN pg_catalog.pg_depend d ON d.classid OPERATOR(pg_catalog.=) 'pg_catalog.pg_proc'::pg_catalog.regclass
                                     AND d.objid OPERATOR(pg_catalog.=) f.oid
         WHERE l.clase OPERATOR(pg_catalog.=) 'pg_catalog.pg_proc'::pg_catalog.regclass
           AND f.oid OPERATOR(pg_catalog.=) l.oid AND f.prosqlbody IS NOT NULL
           AND f.pronamespace OPERATOR(pg_catalog.<>) ALL (ARRAY['pg_catalog'::pg_catalog.regnamespace,
                                                                 'information_schema'::pg_catalog.regnamespace])
           AND d.refclassid OPERATOR(pg_catalog.=) ANY (ARRAY['pg_catalog.pg_class'::pg_catalog.regclass,
                                                              'pg_catalog.pg_proc'::pg_catalog.regclass])
        OFFSET 0) r (clase, oid)
),
relacion (oid) AS (SELECT oid FROM leida WHERE clase OPERATOR(pg_catalog.=) 'pg_catalog.pg_class'::pg_catalog.regclass),
arriba (oid) AS (
    SELECT oid FROM relacion
  UNION
    SELECT i.inhparent FROM pg_catalog.pg_inherits i JOIN arriba a ON i.inhrelid OPERATOR(pg_catalog.=) a.oid
),
abajo (oid) AS (
    SELECT oid FROM relacion
  UNION
    SELECT i.inhrelid FROM pg_catalog.pg_inherits i JOIN abajo a ON i.inhparent OPERATOR(pg_catalog.=) a.oid
),
alcance (oid) AS (SELECT oid FROM arriba UNION SELECT oid FROM abajo),
cuenta (duena, sola) AS (
    SELECT pg_catalog.to_regrole('scada_owner'),
           (SELECT g.oid FROM pg_catalog.pg_roles g
             WHERE g.rolname OPERATOR(pg_catalog.~~) 'depto\_%' AND NOT g.rolcanlogin
               AND g.oid OPERATOR(pg_catalog.=) (
                SELECT pg_catalog.min(m.roleid) FROM pg_catalog.pg_roles r
                  JOIN pg_catalog.pg_auth_members m ON m.member OPERATOR(pg_catalog.=) r.oid
                 WHERE r.rolname OPERATOR(pg_catalog.=) session_user
                   AND NOT (r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls)
                   AND NOT m.admin_option AND m.inherit_option
                   AND NOT EXISTS (SELECT FROM pg_catalog.pg_shdepend s
                                    WHERE s.refclassid
                                          OPERATOR(pg_catalog.=) 'pg_catalog.pg_authid'::pg_catalog.regclass
                                      AND s.refobjid OPERATOR(pg_catalog.=) r.oid
                                      AND s.dbid OPERATOR(pg_catalog.=) ANY (ARRAY[0::pg_catalog.oid, (
                                          SELECT b.oid FROM pg_catalog.pg_database b
                                           WHERE b.datname OPERATOR(pg_catalog.=) pg_catalog.current_database())])
                                    OFFSET 0)
                   AND NOT EXISTS (SELECT FROM pg_catalog.pg_auth_members o
                                    WHERE o.oid OPERATOR(pg_catalog.<>) m.oid
                                      AND r.oid OPERATOR(pg_catalog.=) ANY (ARRAY[o.member, o.roleid, o.grantor]))
                   AND NOT EXISTS (SELECT FROM pg_catalog.pg_default_acl d
                                    WHERE d.defaclrole OPERATOR(pg_catalog.=) r.oid
                                       OR r.oid OPERATOR(pg_catalog.=) ANY (
                                          SELECT a.grantee FROM pg_catalog.aclexplode(d.defaclacl) a))
                HAVING pg_catalog.count(DISTINCT m.roleid) OPERATOR(pg_catalog.=) 1))
),
miembro (oid, relkind, nombre, ajena, directo, pedida) AS (
    SELECT c.oid, c.relkind, pg_catalog.format('%I.%I', c.nspname, c.relname),
           k.duena IS NOT NULL AND c.relowner OPERATOR(pg_catalog.<>) k.duena AND NOT c.rolsuper
           AND (c.relowner OPERATOR(pg_catalog.=) k.sola) IS NOT TRUE,
           pg_catalog.has_table_privilege(c.oid, )"_s + privilegiosDeBloqueo() + uR"(),
           c.oid OPERATOR(pg_catalog.=) ANY (SELECT oid FROM pedida)
      FROM alcance a CROSS JOIN cuenta k CROSS JOIN LATERAL (
        SELECT c.oid, c.relkind, c.relname, c.relowner, n.nspname, r.rolsuper
          FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace
          JOIN pg_catalog.pg_roles r ON r.oid OPERATOR(pg_catalog.=) c.relowner
         WHERE c.oid OPERATOR(pg_catalog.=) a.oid OFFSET 0) c
),
)"_s;

// Whether an object owned by that role runs code this account must not run:
// anything neither the plant's nor a superuser's, except the department's
// that this account alone acts for (see above).
const QString kDuenoAjeno = uR"(((%1 OPERATOR(pg_catalog.=) (SELECT duena FROM cuenta)) IS NOT TRUE
     AND NOT coalesce((SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.oid OPERATOR(pg_catalog.=) %1), false)
     AND (%1 OPERATOR(pg_catalog.=) (SELECT sola FROM cuenta)) IS NOT TRUE))"_s;

// What the planner computes over those relations: index expressions and
// predicates in any state (a write computes those of an index not yet
// valid), statistics objects' expressions, partition keys, checks and
// exclusion constraints; the query of every view reached, and every other
// rule of a relation reached when a write applies them ($3); and the body
// of every BEGIN ATOMIC function reached; for a change of the structure
// also every default, generated column and trigger, which an ALTER may
// compute (a rewrite computes the generated columns again). An expression that calls only
// functions and operators, and names only types, of the plant or a
// superuser runs nothing of a department's; what it calls is followed
// through pg_depend, looked up by each object (OFFSET 0 keeps the planner,
// which expects many relations, from reading the whole of pg_depend for the
// few there are). The columns' own types, and the types an expression
// names, are judged by the type walk below.
const QString kExpresiones = uR"(expresion (clase, objeto) AS (
    SELECT 'pg_catalog.pg_class'::pg_catalog.regclass, x.indexrelid FROM pg_catalog.pg_index x
      JOIN alcance a ON x.indrelid OPERATOR(pg_catalog.=) a.oid
  UNION ALL
    SELECT 'pg_catalog.pg_statistic_ext'::pg_catalog.regclass, s.oid FROM pg_catalog.pg_statistic_ext s
      JOIN alcance a ON s.stxrelid OPERATOR(pg_catalog.=) a.oid
  UNION ALL
    SELECT 'pg_catalog.pg_constraint'::pg_catalog.regclass, k.oid FROM pg_catalog.pg_constraint k
      JOIN alcance a ON k.conrelid OPERATOR(pg_catalog.=) a.oid
     WHERE k.contype OPERATOR(pg_catalog.=) ANY ('{c,x}'::pg_catalog."char"[])
  UNION ALL
    SELECT 'pg_catalog.pg_class'::pg_catalog.regclass, a.oid FROM alcance a
  UNION ALL
    SELECT 'pg_catalog.pg_rewrite'::pg_catalog.regclass, w.oid FROM alcance a CROSS JOIN LATERAL (
        SELECT w.oid FROM pg_catalog.pg_rewrite w
         WHERE w.ev_class OPERATOR(pg_catalog.=) a.oid AND (w.ev_type OPERATOR(pg_catalog.=) '1' OR %1)
        OFFSET 0) w
  UNION ALL
    SELECT 'pg_catalog.pg_proc'::pg_catalog.regclass, l.oid FROM leida l
     WHERE l.clase OPERATOR(pg_catalog.=) 'pg_catalog.pg_proc'::pg_catalog.regclass%2
),
usado (clase, objeto) AS (
    SELECT u.refclassid, u.refobjid FROM expresion e CROSS JOIN LATERAL (
        SELECT d.refclassid, d.refobjid FROM pg_catalog.pg_depend d
         WHERE d.classid OPERATOR(pg_catalog.=) e.clase AND d.objid OPERATOR(pg_catalog.=) e.objeto
           AND d.objsubid OPERATOR(pg_catalog.=) 0
           AND d.refclassid OPERATOR(pg_catalog.=) ANY (ARRAY['pg_catalog.pg_proc'::pg_catalog.regclass,
                                                              'pg_catalog.pg_operator'::pg_catalog.regclass,
                                                              'pg_catalog.pg_type'::pg_catalog.regclass])
        OFFSET 0) u
),
dueno (rol) AS (
    SELECT p.proowner FROM usado u JOIN pg_catalog.pg_proc p
        ON u.clase OPERATOR(pg_catalog.=) 'pg_catalog.pg_proc'::pg_catalog.regclass
       AND p.oid OPERATOR(pg_catalog.=) u.objeto
  UNION ALL
    SELECT o.oprowner FROM usado u JOIN pg_catalog.pg_operator o
        ON u.clase OPERATOR(pg_catalog.=) 'pg_catalog.pg_operator'::pg_catalog.regclass
       AND o.oid OPERATOR(pg_catalog.=) u.objeto
  UNION ALL
    SELECT p.proowner FROM usado u JOIN pg_catalog.pg_operator o
        ON u.clase OPERATOR(pg_catalog.=) 'pg_catalog.pg_operator'::pg_catalog.regclass
       AND o.oid OPERATOR(pg_catalog.=) u.objeto
      JOIN pg_catalog.pg_proc p ON p.oid OPERATOR(pg_catalog.=) o.oprcode OR p.oid OPERATOR(pg_catalog.=) o.oprrest
                                OR p.oid OPERATOR(pg_catalog.=) o.oprjoin
  UNION ALL
    SELECT y.typowner FROM usado u JOIN pg_catalog.pg_type y
        ON u.clase OPERATOR(pg_catalog.=) 'pg_catalog.pg_type'::pg_catalog.regclass
       AND y.oid OPERATOR(pg_catalog.=) u.objeto
),
)"_s;

const QString kExpresionesCambio = uR"(
  UNION ALL
    SELECT 'pg_catalog.pg_attrdef'::pg_catalog.regclass, d.oid FROM pg_catalog.pg_attrdef d
      JOIN alcance a ON d.adrelid OPERATOR(pg_catalog.=) a.oid
  UNION ALL
    SELECT 'pg_catalog.pg_trigger'::pg_catalog.regclass, t.oid FROM pg_catalog.pg_trigger t
      JOIN alcance a ON t.tgrelid OPERATOR(pg_catalog.=) a.oid)"_s;

// Reading a column runs code of its type's owner wherever the statement
// casts or compares it: a cast to text, an implicit cast chosen for SUM or for
// a comparison with a time. So the types of the columns are followed down to
// every type they are made of (a domain's base, an array's element, a
// composite's fields, a range's subtype, a multirange's range). A department
// can make a cast only on a type it owns, and it cannot give a type away to
// the plant, so a table that passes keeps passing while it is held.
// Each step looks up only the types it reached, by oid, and the first only
// the columns of the relations reached: the planner cannot size a recursive
// step, and joined otherwise it expands every type of the catalogue at each
// step and reads every column of the base at the first.
const QString kTipos = uR"(tipo (oid) AS (
    SELECT t.oid FROM (
        SELECT a.atttypid FROM alcance l CROSS JOIN LATERAL (
            SELECT a.atttypid FROM pg_catalog.pg_attribute a
             WHERE a.attrelid OPERATOR(pg_catalog.=) l.oid AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped
            OFFSET 0) a
      UNION ALL
        SELECT u.objeto FROM usado u
         WHERE u.clase OPERATOR(pg_catalog.=) 'pg_catalog.pg_type'::pg_catalog.regclass) AS t (oid)
  UNION
    SELECT parte.oid FROM tipo t CROSS JOIN LATERAL (
        SELECT y.typbasetype FROM pg_catalog.pg_type y
         WHERE y.oid OPERATOR(pg_catalog.=) t.oid AND y.typtype OPERATOR(pg_catalog.=) 'd'
      UNION ALL
        SELECT y.typelem FROM pg_catalog.pg_type y
         WHERE y.oid OPERATOR(pg_catalog.=) t.oid AND y.typelem OPERATOR(pg_catalog.<>) 0
      UNION ALL
        SELECT a.atttypid FROM pg_catalog.pg_type y
          JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) y.typrelid
         WHERE y.oid OPERATOR(pg_catalog.=) t.oid AND y.typtype OPERATOR(pg_catalog.=) 'c'
           AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped
      UNION ALL
        SELECT r.rngsubtype FROM pg_catalog.pg_range r WHERE r.rngtypid OPERATOR(pg_catalog.=) t.oid
      UNION ALL
        SELECT r.rngtypid FROM pg_catalog.pg_range r WHERE r.rngmultitypid OPERATOR(pg_catalog.=) t.oid
    ) AS parte (oid)
)
)"_s;

// A write through a table reaches its inheritance children and partitions
// too: their checks, defaults, rules and row triggers run with the writer's
// rights, and a foreign table hands the row to its wrapper. Their functions
// may be changed by their owner at any moment (CREATE OR REPLACE FUNCTION
// locks no table), so on a save any of them on a department's table refuses
// it, whatever it calls. Row security, on a read too.
const QString kReglas = uR"((SELECT coalesce(pg_catalog.bool_or(c.relrowsecurity OR c.relforcerowsecurity
       OR EXISTS (SELECT FROM pg_catalog.pg_policy p WHERE p.polrelid OPERATOR(pg_catalog.=) c.oid)
       OR (%1 AND (EXISTS (SELECT FROM pg_catalog.pg_rewrite w WHERE w.ev_class OPERATOR(pg_catalog.=) c.oid)
                   OR EXISTS (SELECT FROM pg_catalog.pg_attrdef d WHERE d.adrelid OPERATOR(pg_catalog.=) c.oid)
                   OR EXISTS (SELECT FROM pg_catalog.pg_constraint k WHERE k.conrelid OPERATOR(pg_catalog.=) c.oid
                                AND k.contype OPERATOR(pg_catalog.=) ANY ('{c,x}'::pg_catalog."char"[]))
                   OR EXISTS (SELECT FROM pg_catalog.pg_index x WHERE x.indrelid OPERATOR(pg_catalog.=) c.oid
                                AND (x.indexprs IS NOT NULL OR x.indpred IS NOT NULL))
                   OR EXISTS (SELECT FROM pg_catalog.pg_partitioned_table p
                               WHERE p.partrelid OPERATOR(pg_catalog.=) c.oid
                                AND p.partexprs IS NOT NULL)
                   OR c.relkind OPERATOR(pg_catalog.=) 'f'
                   OR EXISTS (SELECT FROM pg_catalog.pg_trigger t WHERE t.tgrelid OPERATOR(pg_catalog.=) c.oid
                                AND NOT t.tgisinternal)))), false)
   FROM miembro m JOIN pg_catalog.pg_class c ON c.oid OPERATOR(pg_catalog.=) m.oid WHERE m.ajena))"_s;

QString literalNombres(QSqlDatabase db, const QStringList &tablas)
{
    return literalSql(
        db, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(tablas)).toJson(QJsonDocument::Compact)));
}

// One row of the catalogue query, its columns as text.
void anotar(Alcance &a, const std::function<QString(int)> &valor)
{
    const auto verdad = [&](int columna) {
        const QString v = valor(columna);
        return v == u"t" || v == u"true";
    };
    a.miembros.append({valor(0).toLongLong(), valor(1), valor(2), verdad(3), verdad(4), verdad(10)});
    a.juzgada = verdad(5);
    a.reglas = verdad(6);
    a.expresiones = verdad(7);
    a.tipos = verdad(8);
    a.sinApartar = verdad(9);
}

// What a question that got no answer reads as: a connection that went and a
// wait given up say so (a failure with no SQLSTATE is libpq's own, the
// connection found broken); anything else is the guard's refusal.
QString sinRespuesta(QSqlDatabase db, const QString &codigo)
{
    if (sinConexion(db, codigo))
        return textoSinConexion();
    const QString espera = textoEspera(codigo);
    return espera.isEmpty() ? textoSinRevisar() : espera;
}

void fallarAlcance(Alcance &a, QSqlDatabase db, const SesionPg &sesion, const QSqlError &e, bool bloqueo,
                   UsoTablas uso)
{
    a.codigo = e.nativeErrorCode();
    if (a.codigo == u"26000"_s || a.codigo == kAlcanceAjeno)
        olvidarAlcance(sesion, a.codigo == kAlcanceAjeno);
    if (bloqueo && a.codigo != kAlcanceAjeno)
        a.error = fallo(db, e, uso).error;
    else
        a.error = sinRespuesta(db, a.codigo);
}

// The judgement on its one plan, which looks each object up by key: the
// catalogues grow with everything the server holds (pg_shdepend with every
// base), mostly a few owners' rows, and a planner that sees that takes any
// account or object for one of theirs and reads a catalogue whole on every
// run. Then the transaction's other statements go back to the server's own
// choice. Neither statement runs anyone's code.
const QString kPlanUnico = u"SET LOCAL plan_cache_mode = force_generic_plan; SET LOCAL enable_seqscan = off"_s;
const QString kPlanDeSiempre = u"SET LOCAL plan_cache_mode TO DEFAULT; SET LOCAL enable_seqscan TO DEFAULT"_s;

}  // namespace

// One row per relation reached, in oid order, each carrying the judgement
// of the whole: the rules, the expressions, the types, and whether a
// department's view, materialized view or foreign table is among them (a
// view's query is planned as the reader's; the other two LOCK TABLE cannot
// hold). $2 false asks for the judgement only when no department's relation
// is reached: with one, the reach alone says what to hold, and the judgement
// that counts comes once it is held (juzgada says whether it was made).
QString consultaAlcance(UsoTablas uso)
{
    const bool guardar = uso == UsoTablas::Guardar;
    return kAlcance
           + kExpresiones.arg(uso == UsoTablas::Leer ? u"false"_s : u"true"_s,
                              uso == UsoTablas::Cambiar ? kExpresionesCambio : QString())
           + kTipos
           + uR"(SELECT m.oid, m.relkind, m.nombre, m.ajena, m.directo, j.si AS juzgada,
       CASE WHEN j.si THEN %1 END AS reglas,
       CASE WHEN j.si THEN (SELECT coalesce(pg_catalog.bool_or(%2), false) FROM dueno d) END AS expresiones,
       CASE WHEN j.si THEN (SELECT coalesce(pg_catalog.bool_or(%3), false)
                              FROM tipo t JOIN pg_catalog.pg_type y ON y.oid OPERATOR(pg_catalog.=) t.oid) END AS tipos,
       (SELECT coalesce(pg_catalog.bool_or(m2.relkind OPERATOR(pg_catalog.=) ANY ('{v,m,f}'::pg_catalog."char"[])),
                        false)
          FROM miembro m2 WHERE m2.ajena) AS sin_apartar,
       m.pedida
  FROM miembro m CROSS JOIN (SELECT $2 OR NOT coalesce(pg_catalog.bool_or(m3.ajena), false) FROM miembro m3) AS j (si)
 ORDER BY m.oid)"_s.arg(kReglas.arg(guardar ? u"true"_s : u"false"_s), kDuenoAjeno.arg(u"d.rol"_s),
                        kDuenoAjeno.arg(u"y.typowner"_s));
}

// A refusal at the lock reads as the use that asked for it.
bool sinConexion(QSqlDatabase db, const QString &codigo)
{
    return codigo.isEmpty() ? !manijaPg(db) : esCodigoSinConexion(codigo);
}

Reserva fallo(QSqlDatabase db, const QSqlError &e, UsoTablas uso)
{
    const QString codigo = e.nativeErrorCode();
    if (sinConexion(db, codigo))
        return {textoSinConexion(), codigo};
    const QString espera = textoEspera(codigo);
    if (!espera.isEmpty())
        return {espera, codigo};
    // The account's own LOCK refused, or the company base's function finding
    // a relation the caller no longer reads: a right taken away.
    if (codigo == u"42501"_s)
        return {textoSinDerecho(uso), codigo};
    // The function's own refusal, or a base without the function.
    if (codigo == kCodigoReservaPropia || codigo == u"42883"_s)
        return {textoSinApartar(uso), codigo};
    return {textoSinRevisar(), codigo};
}

// The named tables and partitioned tables, already quoted and in oid order,
// held by this account itself.
QString sentenciaBloqueoNombres(const QStringList &citadas)
{
    QStringList nombres;
    for (const QString &n : citadas)
        nombres.append(u"ONLY "_s + n);
    return u"LOCK TABLE "_s + nombres.join(u", "_s) + u" IN SHARE UPDATE EXCLUSIVE MODE"_s;
}

// Held by the account itself when it may, else through the company base's
// function, which locks them in the same order once it has found each one
// reached from what the account may read. Empty when there is nothing to
// hold.
QString sentenciaBloqueo(const QList<Miembro> &miembros, const QStringList &pedidas)
{
    if (miembros.isEmpty())
        return {};
    const bool directo =
        std::all_of(miembros.cbegin(), miembros.cend(), [](const Miembro &m) { return m.directo; });
    QStringList nombres, oids;
    for (const Miembro &m : miembros) {
        nombres.append(m.nombre);
        oids.append(QString::number(m.oid));
    }
    if (directo)
        return sentenciaBloqueoNombres(nombres);
    // The setting, in the FROM list, is made before the call: it asks the
    // function to answer its own refusals with a code of their own (a base
    // whose steps predate it answers 42501 for both, as it always did).
    return u"SELECT ulmavera.reservar_tablas('{%1}'::pg_catalog.oid[], '{%2}'::pg_catalog.oid[]) "
           "FROM pg_catalog.set_config('ulmavera.reserva_propia', 'si', true) AS pedido"_s.arg(pedidas.join(u','),
                                                                                                oids.join(u','));
}

Reserva bloquear(QSqlDatabase db, const QString &sentencia, UsoTablas uso)
{
    if (sentencia.isEmpty())
        return {};
    // Several statements travel together, and the driver would see only the
    // first one's answer.
    if (const std::optional<ResultadoPg> juntas = ejecutarJuntas(db, sentencia)) {
        if (fallida(*juntas))
            return fallo(db, errorDe(db, *juntas), uso);
        return {};
    }
    QSqlQuery q(db);
    if (!q.exec(sentencia))
        return fallo(db, q.lastError(), uso);
    return {};
}

// `juzgar` false: the judgement may be left out when a department's relation
// is reached (see consultaAlcance), for a read made before the lock.
// `bloqueo`, when given, goes first in the same trip to the server: the
// statements of one message run in turn, each on a catalogue snapshot of its
// own, so the judgement still looks at the catalogue as it is once held.
Alcance leerAlcance(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, bool juzgar, const QString &bloqueo)
{
    Alcance a;
    const std::optional<SesionPg> sesion = sesionDe(db, uso);
    if (!sesion || !prepararAlcance(db, *sesion, uso, &a.codigo)) {
        a.error = sinRespuesta(db, a.codigo);
        return a;
    }
    const QString cotejo = sentenciaCotejo(uso);
    const QString ejecucion = u"EXECUTE %1(%2, %3)"_s.arg(nombreAlcance(uso), literalNombres(db, tablas),
                                                         juzgar ? u"true"_s : u"false"_s);
    const QString juntas = (bloqueo.isEmpty() ? QString() : bloqueo + u"; "_s) + kPlanUnico + u"; "_s + cotejo
                           + u"; "_s + ejecucion + u"; "_s + kPlanDeSiempre;
    if (const std::optional<ResultadoPg> r = ejecutarJuntas(db, juntas)) {
        if (fallida(*r)) {
            fallarAlcance(a, db, *sesion, errorDe(db, *r), !bloqueo.isEmpty(), uso);
            return a;
        }
        for (int fila = 0; fila < PQntuples(r->get()); ++fila)
            anotar(a, [&](int columna) { return QString::fromUtf8(PQgetvalue(r->get(), fila, columna)); });
    } else {
        if (!bloqueo.isEmpty()) {
            if (const Reserva hecha = bloquear(db, bloqueo, uso); !hecha.valida()) {
                a.error = hecha.error;
                a.codigo = hecha.codigo;
                return a;
            }
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(kPlanUnico) || !q.exec(cotejo) || !q.exec(ejecucion)) {
            fallarAlcance(a, db, *sesion, q.lastError(), false, uso);
            return a;
        }
        while (q.next())
            anotar(a, [&](int columna) { return q.value(columna).toString(); });
        QSqlQuery(db).exec(kPlanDeSiempre);
    }
    if (a.miembros.isEmpty())
        a.error = textoSinRevisar();
    return a;
}

Reserva juicio(const Alcance &a, UsoTablas uso)
{
    if (!a.error.isEmpty())
        return {a.error, a.codigo};
    if (!a.juzgada)
        return {textoSinRevisar(), {}};
    if (a.sinApartar)
        return {textoSinApartar(uso), {}};
    if (a.reglas || a.expresiones) {
        switch (uso) {
        case UsoTablas::Leer: return {textoReglasAbrir(), {}};
        case UsoTablas::Guardar: return {textoReglasGuardar(), {}};
        case UsoTablas::Cambiar: return {textoReglasCambiar(), {}};
        }
    }
    if (a.tipos) {
        switch (uso) {
        case UsoTablas::Leer: return {textoTiposAbrir(), {}};
        case UsoTablas::Guardar: return {textoTiposGuardar(), {}};
        case UsoTablas::Cambiar: return {textoTiposCambiar(), {}};
        }
    }
    return {};
}

QString textoSinApartar(UsoTablas uso)
{
    switch (uso) {
    case UsoTablas::Leer: return textoSinApartarAbrir();
    case UsoTablas::Guardar: return textoSinApartarGuardar();
    case UsoTablas::Cambiar: return textoSinApartarCambiar();
    }
    return textoSinApartarAbrir();
}

QString textoSinDerecho(UsoTablas uso)
{
    switch (uso) {
    case UsoTablas::Leer: return textoSinDerechoLeer();
    case UsoTablas::Guardar: return textoSinDerechoGuardar();
    case UsoTablas::Cambiar: return textoSinDerechoCambiar();
    }
    return textoSinDerechoLeer();
}

QSet<qint64> oidsDe(const QList<Miembro> &miembros)
{
    QSet<qint64> oids;
    for (const Miembro &m : miembros)
        oids.insert(m.oid);
    return oids;
}

}  // namespace guardas::detalle
