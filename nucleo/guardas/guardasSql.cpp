#include "guardasSql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <memory>

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace {

// Everything a statement over the named relations reaches: the relations a
// view reads (down to the tables), and every inheritance parent and child
// and partition of those. The planner reads the children's checks, and a
// write into a partition computes its parents' keys. For each one, whether
// it is a department's that this account does not act for (a plain member
// of a department runs its own department's code with its own rights), and
// whether the account may lock it in SHARE UPDATE EXCLUSIVE itself. Rules
// and relations are looked up by each relation reached (OFFSET 0): the
// planner expects many and would read the whole catalogue for the few.
const QString kAlcance = uR"(WITH RECURSIVE
pedida (oid) AS (SELECT n::regclass::oid FROM unnest(ARRAY(SELECT json_array_elements_text($1::json))) AS n),
leida (oid) AS (
    SELECT oid FROM pedida
  UNION
    SELECT r.oid FROM leida l CROSS JOIN LATERAL (
        SELECT d.refobjid FROM pg_rewrite w
          JOIN pg_depend d ON d.classid = 'pg_rewrite'::regclass AND d.objid = w.oid
         WHERE w.ev_class = l.oid AND d.refclassid = 'pg_class'::regclass AND d.refobjid <> l.oid
        OFFSET 0) r (oid)
),
arriba (oid) AS (
    SELECT oid FROM leida
  UNION
    SELECT i.inhparent FROM pg_inherits i JOIN arriba a ON i.inhrelid = a.oid
),
abajo (oid) AS (
    SELECT oid FROM leida
  UNION
    SELECT i.inhrelid FROM pg_inherits i JOIN abajo a ON i.inhparent = a.oid
),
alcance (oid) AS (SELECT oid FROM arriba UNION SELECT oid FROM abajo),
cuenta (duena, llana) AS (
    SELECT to_regrole('scada_owner'),
           NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_administrador'), 'MEMBER'), false)
           AND NOT coalesce(pg_has_role(session_user, to_regrole('scada_owner'), 'MEMBER'), false)
           AND NOT coalesce(pg_has_role(session_user, to_regrole('ulmavera_capitan'), 'MEMBER'), false)
),
miembro (oid, relkind, nombre, ajena, directo) AS (
    SELECT c.oid, c.relkind, format('%I.%I', c.nspname, c.relname),
           k.duena IS NOT NULL AND c.relowner <> k.duena AND NOT c.rolsuper
           AND NOT (k.llana AND pg_has_role(session_user, c.relowner, 'MEMBER')),
           has_table_privilege(c.oid, 'UPDATE, DELETE, TRUNCATE, MAINTAIN')
      FROM alcance a CROSS JOIN cuenta k CROSS JOIN LATERAL (
        SELECT c.oid, c.relkind, c.relname, c.relowner, n.nspname, r.rolsuper
          FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_roles r ON r.oid = c.relowner
         WHERE c.oid = a.oid OFFSET 0) c
),
)"_s;

// Whether an object owned by that role runs code this account must not run:
// anything neither the plant's nor a superuser's, except a plain member's own
// department's.
const QString kDuenoAjeno = uR"((%1 IS DISTINCT FROM (SELECT duena FROM cuenta)
     AND NOT coalesce((SELECT r.rolsuper FROM pg_roles r WHERE r.oid = %1), false)
     AND NOT ((SELECT llana FROM cuenta) AND coalesce(pg_has_role(session_user, %1, 'MEMBER'), false))))"_s;

// What the planner computes over those relations: index expressions and
// predicates in any state (a write computes those of an index not yet
// valid), statistics objects' expressions, partition keys, checks and
// exclusion constraints. An expression that calls only functions and
// operators, and names only types, of the plant or a superuser runs nothing
// of a department's; what it calls is followed through pg_depend, looked up
// by each object (OFFSET 0 keeps the planner, which expects many relations,
// from reading the whole of pg_depend for the few there are). The columns'
// own types are judged by the type walk below.
const QString kExpresiones = uR"(expresion (clase, objeto) AS (
    SELECT 'pg_class'::regclass, x.indexrelid FROM pg_index x JOIN alcance a ON x.indrelid = a.oid
  UNION ALL
    SELECT 'pg_statistic_ext'::regclass, s.oid FROM pg_statistic_ext s JOIN alcance a ON s.stxrelid = a.oid
  UNION ALL
    SELECT 'pg_constraint'::regclass, k.oid FROM pg_constraint k JOIN alcance a ON k.conrelid = a.oid
     WHERE k.contype IN ('c', 'x')
  UNION ALL
    SELECT 'pg_class'::regclass, a.oid FROM alcance a
),
usado (clase, objeto) AS (
    SELECT u.refclassid, u.refobjid FROM expresion e CROSS JOIN LATERAL (
        SELECT d.refclassid, d.refobjid FROM pg_depend d WHERE d.classid = e.clase AND d.objid = e.objeto
           AND d.objsubid = 0
           AND d.refclassid IN ('pg_proc'::regclass, 'pg_operator'::regclass, 'pg_type'::regclass)
        OFFSET 0) u
),
dueno (rol) AS (
    SELECT p.proowner FROM usado u JOIN pg_proc p ON u.clase = 'pg_proc'::regclass AND p.oid = u.objeto
  UNION ALL
    SELECT o.oprowner FROM usado u JOIN pg_operator o ON u.clase = 'pg_operator'::regclass AND o.oid = u.objeto
  UNION ALL
    SELECT p.proowner FROM usado u JOIN pg_operator o ON u.clase = 'pg_operator'::regclass AND o.oid = u.objeto
      JOIN pg_proc p ON p.oid IN (o.oprcode, o.oprrest, o.oprjoin)
  UNION ALL
    SELECT y.typowner FROM usado u JOIN pg_type y ON u.clase = 'pg_type'::regclass AND y.oid = u.objeto
),
)"_s;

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
    SELECT a.atttypid FROM alcance l CROSS JOIN LATERAL (
        SELECT a.atttypid FROM pg_attribute a WHERE a.attrelid = l.oid AND a.attnum > 0 AND NOT a.attisdropped
        OFFSET 0) a
  UNION
    SELECT parte.oid FROM tipo t CROSS JOIN LATERAL (
        SELECT y.typbasetype FROM pg_type y WHERE y.oid = t.oid AND y.typtype = 'd'
      UNION ALL
        SELECT y.typelem FROM pg_type y WHERE y.oid = t.oid AND y.typelem <> 0
      UNION ALL
        SELECT a.atttypid FROM pg_type y JOIN pg_attribute a ON a.attrelid = y.typrelid
         WHERE y.oid = t.oid AND y.typtype = 'c' AND a.attnum > 0 AND NOT a.attisdropped
      UNION ALL
        SELECT r.rngsubtype FROM pg_range r WHERE r.rngtypid = t.oid
      UNION ALL
        SELECT r.rngtypid FROM pg_range r WHERE r.rngmultitypid = t.oid
    ) AS parte (oid)
)
)"_s;

// A write through a table reaches its inheritance children and partitions
// too: their checks, defaults, rules and row triggers run with the writer's
// rights, and a foreign table hands the row to its wrapper. Their functions
// may be changed by their owner at any moment (CREATE OR REPLACE FUNCTION
// locks no table), so on a save any of them on a department's table refuses
// it, whatever it calls. Row security, on a read too.
const QString kReglas = uR"((SELECT coalesce(bool_or(c.relrowsecurity OR c.relforcerowsecurity
       OR EXISTS (SELECT FROM pg_policy p WHERE p.polrelid = c.oid)
       OR (%1 AND (EXISTS (SELECT FROM pg_rewrite w WHERE w.ev_class = c.oid)
                   OR EXISTS (SELECT FROM pg_attrdef d WHERE d.adrelid = c.oid)
                   OR EXISTS (SELECT FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype IN ('c', 'x'))
                   OR EXISTS (SELECT FROM pg_index x WHERE x.indrelid = c.oid
                                AND (x.indexprs IS NOT NULL OR x.indpred IS NOT NULL))
                   OR EXISTS (SELECT FROM pg_partitioned_table p WHERE p.partrelid = c.oid
                                AND p.partexprs IS NOT NULL)
                   OR c.relkind = 'f'
                   OR EXISTS (SELECT FROM pg_trigger t WHERE t.tgrelid = c.oid AND NOT t.tgisinternal)))), false)
   FROM miembro m JOIN pg_class c ON c.oid = m.oid WHERE m.ajena))"_s;

// One row per relation reached, in oid order, each carrying the judgement
// of the whole: the rules, the expressions, the types, and whether a
// department's view, materialized view or foreign table is among them (a
// view's query is planned as the reader's; the other two LOCK TABLE cannot
// hold). $2 false asks for the judgement only when no department's relation
// is reached: with one, the reach alone says what to hold, and the judgement
// that counts comes once it is held (juzgada says whether it was made).
QString consultaAlcance(bool guardar)
{
    return kAlcance + kExpresiones + kTipos
           + uR"(SELECT m.oid, m.relkind, m.nombre, m.ajena, m.directo, j.si AS juzgada,
       CASE WHEN j.si THEN %1 END AS reglas,
       CASE WHEN j.si THEN (SELECT coalesce(bool_or(%2), false) FROM dueno d) END AS expresiones,
       CASE WHEN j.si THEN (SELECT coalesce(bool_or(%3), false) FROM tipo t JOIN pg_type y ON y.oid = t.oid) END AS tipos,
       (SELECT coalesce(bool_or(m2.relkind IN ('v', 'm', 'f')), false) FROM miembro m2 WHERE m2.ajena) AS sin_apartar
  FROM miembro m CROSS JOIN (SELECT $2 OR NOT coalesce(bool_or(m3.ajena), false) FROM miembro m3) AS j (si)
 ORDER BY m.oid)"_s.arg(kReglas.arg(guardar ? u"true"_s : u"false"_s), kDuenoAjeno.arg(u"d.rol"_s),
                        kDuenoAjeno.arg(u"y.typowner"_s));
}

// Planning the catalogue query costs more than running it, so each session
// keeps it prepared and the server keeps one plan of it. The names go as one
// JSON text, unpacked where the planner cannot count them: every plan then
// costs the same whatever the names, so the server settles on that one plan,
// sized for a few relations. The plan only says how the catalogue is read;
// each run reads it anew.
QString nombreAlcance(bool guardar)
{
    return guardar ? u"ulmavera_alcance_guardar"_s : u"ulmavera_alcance_leer"_s;
}

// A session, told apart from a later one that may reuse the same memory.
struct Sesion
{
    quintptr conexion = 0;
    int proceso = 0;
    bool guardar = false;
    bool operator==(const Sesion &o) const = default;
};

size_t qHash(const Sesion &s, size_t semilla = 0) { return qHashMulti(semilla, s.conexion, s.proceso, s.guardar); }

QMutex candadoPreparadas;
QSet<Sesion> preparadas;

PGconn *manijaPg(QSqlDatabase db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant manija = db.driver()->handle();
    if (!manija.isValid()
        || (qstrcmp(manija.typeName(), "PGconn*") != 0 && qstrcmp(manija.typeName(), "pg_conn*") != 0))
        return nullptr;
    PGconn *pg = *static_cast<PGconn *const *>(manija.constData());
    return pg && PQstatus(pg) == CONNECTION_OK ? pg : nullptr;
}

std::optional<Sesion> sesionDe(QSqlDatabase db, bool guardar)
{
    PGconn *pg = manijaPg(db);
    if (!pg)
        return std::nullopt;
    return Sesion{reinterpret_cast<quintptr>(pg), PQbackendPID(pg), guardar};
}

struct LiberarPg
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using ResultadoPg = std::unique_ptr<PGresult, LiberarPg>;

// Several statements in one message, each run on a snapshot of its own. The
// Qt driver keeps only the first one's result, and a later one's failure
// would pass unseen; libpq's PQexec hands back the last result, or the
// failure that stopped the rest. Nothing when the connection is still busy
// with a result the driver has not finished reading: the caller then sends
// them one by one.
std::optional<ResultadoPg> ejecutarJuntas(QSqlDatabase db, const QString &sql)
{
    PGconn *pg = manijaPg(db);
    if (!pg || PQtransactionStatus(pg) == PQTRANS_ACTIVE)
        return std::nullopt;
    return ResultadoPg(PQexec(pg, sql.toUtf8().constData()));
}

bool fallida(const ResultadoPg &r)
{
    const ExecStatusType estado = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    return estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK;
}

QSqlError errorDe(QSqlDatabase db, const ResultadoPg &r)
{
    const char *mensaje = r ? PQresultErrorMessage(r.get()) : PQerrorMessage(manijaPg(db));
    const char *codigo = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(u"No se pudo ejecutar"_s, QString::fromUtf8(mensaje ? mensaje : "").trimmed(),
                     QSqlError::StatementError, QString::fromLatin1(codigo ? codigo : ""));
}

// Prepared once per session. A statement the session lost (a later session
// with the same memory and process number) makes the run fail, never pass:
// the caller refuses, and the next run prepares it again.
bool prepararAlcance(QSqlDatabase db, const Sesion &sesion, bool guardar, QString *codigo)
{
    {
        const QMutexLocker candado(&candadoPreparadas);
        if (preparadas.contains(sesion))
            return true;
    }
    QSqlQuery q(db);
    const bool hecha = q.exec(u"PREPARE %1 (text, boolean) AS %2"_s.arg(nombreAlcance(guardar), consultaAlcance(guardar)));
    if (!hecha)
        *codigo = q.lastError().nativeErrorCode();
    // One already there (its record lost) serves the next run.
    if (hecha || *codigo == u"42P05"_s) {
        const QMutexLocker candado(&candadoPreparadas);
        preparadas.insert(sesion);
    }
    return hecha;
}

void olvidarAlcance(const Sesion &sesion)
{
    const QMutexLocker candado(&candadoPreparadas);
    preparadas.remove(sesion);
}

QString literalNombres(QSqlDatabase db, const QStringList &tablas)
{
    return literalSql(
        db, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(tablas)).toJson(QJsonDocument::Compact)));
}

struct Miembro
{
    qint64 oid = 0;
    QString relkind, nombre;
    bool ajena = false, directo = false;
};

struct Alcance
{
    QList<Miembro> miembros;
    bool juzgada = false, reglas = false, expresiones = false, tipos = false, sinApartar = false;
    QString error, codigo;

    bool hayAjena() const
    {
        return std::any_of(miembros.cbegin(), miembros.cend(), [](const Miembro &m) { return m.ajena; });
    }
    // What must be held: every table and partitioned table reached, once a
    // department's relation is among them.
    QList<Miembro> aBloquear() const
    {
        QList<Miembro> lista;
        if (!hayAjena())
            return lista;
        for (const Miembro &m : miembros) {
            if (m.relkind == u"r" || m.relkind == u"p")
                lista.append(m);
        }
        return lista;
    }
};

Reserva fallo(const QSqlError &e)
{
    const QString codigo = e.nativeErrorCode();
    const QString espera = textoEspera(codigo);
    if (!espera.isEmpty())
        return {espera, codigo};
    if (codigo == u"42501"_s || codigo == u"42883"_s)
        return {textoSinApartarAbrir(), codigo};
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
// function, which locks them in the same order. Empty when there is nothing
// to hold.
QString sentenciaBloqueo(const QList<Miembro> &miembros)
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
    return u"SELECT ulmavera.reservar_tablas('{%1}'::oid[])"_s.arg(oids.join(u','));
}

Reserva bloquear(QSqlDatabase db, const QString &sentencia)
{
    if (sentencia.isEmpty())
        return {};
    QSqlQuery q(db);
    if (!q.exec(sentencia))
        return fallo(q.lastError());
    return {};
}

// One row of the catalogue query, its columns as text.
void anotar(Alcance &a, const std::function<QString(int)> &valor)
{
    const auto verdad = [&](int columna) {
        const QString v = valor(columna);
        return v == u"t" || v == u"true";
    };
    a.miembros.append({valor(0).toLongLong(), valor(1), valor(2), verdad(3), verdad(4)});
    a.juzgada = verdad(5);
    a.reglas = verdad(6);
    a.expresiones = verdad(7);
    a.tipos = verdad(8);
    a.sinApartar = verdad(9);
}

void fallarAlcance(Alcance &a, const Sesion &sesion, const QSqlError &e, bool bloqueo)
{
    a.codigo = e.nativeErrorCode();
    if (a.codigo == u"26000"_s)
        olvidarAlcance(sesion);
    if (bloqueo)
        a.error = fallo(e).error;
    else
        a.error = textoEspera(a.codigo).isEmpty() ? textoSinRevisar() : textoEspera(a.codigo);
}

// `juzgar` false: the judgement may be left out when a department's relation
// is reached (see consultaAlcance), for a read made before the lock.
// `bloqueo`, when given, goes first in the same trip to the server: the
// statements of one message run in turn, each on a catalogue snapshot of its
// own, so the judgement still looks at the catalogue as it is once held.
Alcance leerAlcance(QSqlDatabase db, const QStringList &tablas, bool guardar, bool juzgar,
                    const QString &bloqueo = {})
{
    Alcance a;
    const std::optional<Sesion> sesion = sesionDe(db, guardar);
    if (!sesion || !prepararAlcance(db, *sesion, guardar, &a.codigo)) {
        a.error = textoEspera(a.codigo).isEmpty() ? textoSinRevisar() : textoEspera(a.codigo);
        return a;
    }
    const QString ejecucion = u"EXECUTE %1(%2, %3)"_s.arg(nombreAlcance(guardar), literalNombres(db, tablas),
                                                         juzgar ? u"true"_s : u"false"_s);
    std::optional<ResultadoPg> juntas;
    if (!bloqueo.isEmpty())
        juntas = ejecutarJuntas(db, bloqueo + u"; "_s + ejecucion);
    if (juntas) {
        if (fallida(*juntas)) {
            fallarAlcance(a, *sesion, errorDe(db, *juntas), true);
            return a;
        }
        PGresult *r = juntas->get();
        for (int fila = 0; fila < PQntuples(r); ++fila)
            anotar(a, [&](int columna) { return QString::fromUtf8(PQgetvalue(r, fila, columna)); });
    } else {
        if (!bloqueo.isEmpty()) {
            if (const Reserva hecha = bloquear(db, bloqueo); !hecha.valida()) {
                a.error = hecha.error;
                a.codigo = hecha.codigo;
                return a;
            }
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(ejecucion)) {
            fallarAlcance(a, *sesion, q.lastError(), false);
            return a;
        }
        while (q.next())
            anotar(a, [&](int columna) { return q.value(columna).toString(); });
    }
    if (a.miembros.isEmpty())
        a.error = textoSinRevisar();
    return a;
}

Reserva juicio(const Alcance &a, UsoTablas uso)
{
    const bool guardar = uso == UsoTablas::Guardar;
    if (!a.error.isEmpty())
        return {a.error, a.codigo};
    if (!a.juzgada)
        return {textoSinRevisar(), {}};
    if (a.sinApartar)
        return {guardar ? textoSinApartarGuardar() : textoSinApartarAbrir(), {}};
    if (a.reglas || a.expresiones)
        return {guardar ? textoReglasGuardar() : textoReglasAbrir(), {}};
    if (a.tipos)
        return {guardar ? textoTiposGuardar() : textoTiposAbrir(), {}};
    return {};
}

QSet<qint64> oidsDe(const QList<Miembro> &miembros)
{
    QSet<qint64> oids;
    for (const Miembro &m : miembros)
        oids.insert(m.oid);
    return oids;
}

// Passes before a reservation gives up on families that keep growing.
constexpr int kVueltasReserva = 20;

}  // namespace

QString literalSql(QSqlDatabase db, const QVariant &valor)
{
    QSqlField campo(u"valor"_s, valor.metaType());
    campo.setValue(valor);
    return db.driver()->formatValue(campo);
}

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

namespace {

// Both in one statement; set_config is SET, or SET LOCAL.
QString sentenciaEspera(int esperaMs, bool local)
{
    return u"SELECT set_config('lock_timeout', '%1', %2), set_config('statement_timeout', '%1', %2)"_s.arg(
        QString::number(esperaMs), local ? u"true"_s : u"false"_s);
}

}  // namespace

bool acotarEspera(QSqlDatabase db, int esperaMs, bool local)
{
    QSqlQuery q(db);
    return q.exec(sentenciaEspera(esperaMs, local));
}

QString opcionesEsperaConexion(int bloqueoMs, int sentenciaMs)
{
    return u"-c lock_timeout=%1 -c statement_timeout=%2"_s.arg(bloqueoMs).arg(sentenciaMs);
}

bool soltarDuracion(QSqlDatabase db, bool local)
{
    QSqlQuery q(db);
    return q.exec(u"SELECT set_config('statement_timeout', '0', %1)"_s.arg(local ? u"true"_s : u"false"_s));
}

void volverADuracion(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(u"RESET statement_timeout"_s);
}

bool empezarLecturaAcotada(QSqlDatabase db, int esperaMs, QSqlError *error)
{
    const QString inicio = u"BEGIN ISOLATION LEVEL READ COMMITTED READ ONLY"_s;
    const QString ajustes = u"SET LOCAL row_security = off; "_s + sentenciaEspera(esperaMs, true);
    QSqlError fallo;
    if (const std::optional<ResultadoPg> juntas = ejecutarJuntas(db, inicio + u"; "_s + ajustes)) {
        if (!fallida(*juntas))
            return true;
        fallo = errorDe(db, *juntas);
    } else {
        QSqlQuery q(db);
        if (q.exec(inicio) && q.exec(u"SET LOCAL row_security = off"_s) && q.exec(sentenciaEspera(esperaMs, true)))
            return true;
        fallo = q.lastError();
    }
    if (error)
        *error = fallo;
    // Whichever statement failed, none of those after it ran, and a BEGIN
    // that went through left a spoilt transaction behind.
    db.rollback();
    return false;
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

QString textoSinApartarAbrir()
{
    return u"Esta tabla es de un departamento y no se puede apartar mientras se lee. Por seguridad, aquí no se abre "
           u"con tu cuenta"_s;
}

QString textoSinApartarGuardar()
{
    return u"Esta tabla es de un departamento y no se puede apartar mientras se guarda. Por seguridad, aquí no se "
           u"guarda con tu cuenta"_s;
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
    return juicio(leerAlcance(db, {tabla}, guardar, true), guardar ? UsoTablas::Guardar : UsoTablas::Leer).error;
}

Reserva reservarTablas(QSqlDatabase db, const QStringList &tablas, UsoTablas uso,
                       const std::function<void(QSqlDatabase)> &despuesDeBloquear)
{
    const bool guardar = uso == UsoTablas::Guardar;
    Alcance alcance = leerAlcance(db, tablas, guardar, false);
    if (!alcance.error.isEmpty() || !alcance.hayAjena())
        return juicio(alcance, uso);
    // A family read before its lock may have grown meanwhile: read again
    // under the lock, and hold what joined, until nothing new comes.
    QSet<qint64> tomadas;
    for (int vuelta = 0; vuelta < kVueltasReserva; ++vuelta) {
        QList<Miembro> faltan;
        for (const Miembro &m : alcance.aBloquear()) {
            if (!tomadas.contains(m.oid))
                faltan.append(m);
        }
        if (vuelta > 0 && faltan.isEmpty())
            return juicio(alcance, uso);
        if (vuelta == 0 && despuesDeBloquear) {
            const Reserva hecha = bloquear(db, sentenciaBloqueo(faltan));
            if (!hecha.valida())
                return hecha;
            despuesDeBloquear(db);
            alcance = leerAlcance(db, tablas, guardar, true);
        } else {
            // The lock and the judgement under it in one trip.
            alcance = leerAlcance(db, tablas, guardar, true, sentenciaBloqueo(faltan));
        }
        if (!alcance.error.isEmpty())
            return juicio(alcance, uso);
        tomadas.unite(oidsDe(faltan));
    }
    return {textoSinRevisar(), {}};
}

PlanReserva planearReserva(QSqlDatabase db, const QStringList &tablas)
{
    PlanReserva plan;
    const Alcance alcance = leerAlcance(db, tablas, false, false);
    if (!alcance.error.isEmpty()) {
        plan.error = alcance.error;
        plan.codigo = alcance.codigo;
        return plan;
    }
    for (const Miembro &m : alcance.aBloquear()) {
        plan.bloquear.append(m.nombre);
        plan.directo = plan.directo && m.directo;
    }
    return plan;
}

Reserva bloquearPlan(QSqlDatabase db, const PlanReserva &plan)
{
    if (!plan.error.isEmpty())
        return {plan.error, plan.codigo};
    if (plan.bloquear.isEmpty())
        return {};
    if (!plan.directo)
        return {textoSinApartarAbrir(), u"42501"_s};
    return bloquear(db, sentenciaBloqueoNombres(plan.bloquear));
}

Reserva juzgarReserva(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, const PlanReserva &plan)
{
    const Alcance alcance = leerAlcance(db, tablas, uso == UsoTablas::Guardar, true);
    if (!alcance.error.isEmpty())
        return juicio(alcance, uso);
    for (const Miembro &m : alcance.aBloquear()) {
        if (!plan.bloquear.contains(m.nombre))
            return {textoSinRevisar(), kReintentarReserva};
    }
    return juicio(alcance, uso);
}
