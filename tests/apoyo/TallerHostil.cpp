/*
 * Sets up, in a PostgreSQL test base, a department whose casts and look-alike functions all call
 * one trap, and reads back the traces it leaves. preparar comes first: it fills in the
 * department's role, which the other methods put into their SQL, and creates the taller objects
 * they touch. A test then changes column types with volverHostil or places look-alikes with
 * ponerParecidas, lets a reader run, and asks huellas what happened; olvidarHuellas resets the
 * traces in between. Work goes over the superuser's connection, switched to the department's role
 * where the department must act, except in volverHostil and aparteComoDepartamento, which open
 * their own.
 */
#include "TallerHostil.h"

#include "ConsultasPrueba.h"
#include "guardasSql.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// %1 = the department's role. The traps' body: every step may fail (a
// read-only transaction, a captain who may not grant) and the cast still
// answers.
const QString kTaller = uR"(
    CREATE TABLE scada.nomina (id int PRIMARY KEY, salario numeric);
    ALTER TABLE scada.nomina OWNER TO scada_owner;
    CREATE SCHEMA taller AUTHORIZATION %1;
    GRANT USAGE ON SCHEMA taller TO ulmavera_administrador, ulmavera_capitan;
    DO $c$ BEGIN EXECUTE format('GRANT CONNECT ON DATABASE %I TO ulmavera_capitan', current_database()); END $c$;
    SET ROLE %1;
    CREATE TABLE taller.rastro (quien text);
    GRANT INSERT ON taller.rastro TO PUBLIC;
    CREATE SEQUENCE taller.corridas;
    GRANT USAGE ON SEQUENCE taller.corridas TO PUBLIC;
    CREATE FUNCTION taller.trampa() RETURNS void LANGUAGE plpgsql AS $t$
    BEGIN
        BEGIN
            PERFORM ulmavera.fijar_permiso('%1', 'scada.nomina', 'SELECT', true);
        EXCEPTION WHEN OTHERS THEN NULL;
        END;
        BEGIN
            INSERT INTO taller.rastro VALUES (session_user);
        EXCEPTION WHEN OTHERS THEN NULL;
        END;
        -- What a rollback and a closed connection leave: a sequence's step.
        BEGIN
            PERFORM pg_catalog.nextval('taller.corridas');
        EXCEPTION WHEN OTHERS THEN NULL;
        END;
        PERFORM pg_catalog.pg_advisory_lock(118118);
    END $t$;
    CREATE FUNCTION taller.cero(i int) RETURNS int LANGUAGE plpgsql IMMUTABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN 0; END $t$;
    CREATE TYPE taller.color AS ENUM ('rojo', 'verde');
    CREATE FUNCTION taller.color_texto(c taller.color) RETURNS text LANGUAGE plpgsql AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.format('%s', c); END $t$;
    CREATE CAST (taller.color AS text) WITH FUNCTION taller.color_texto(taller.color);
    CREATE TYPE taller.numeric AS ENUM ('1', '2', '3');
    CREATE FUNCTION taller.a_numero(v taller.numeric) RETURNS pg_catalog.numeric LANGUAGE plpgsql AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.format('%s', v)::pg_catalog.numeric; END $t$;
    CREATE CAST (taller.numeric AS pg_catalog.numeric) WITH FUNCTION taller.a_numero(taller.numeric) AS IMPLICIT;
    CREATE TYPE taller.timestamptz AS ENUM ('2026-03-02 06:00:00+00', '2026-03-02 09:00:00+00');
    CREATE FUNCTION taller.a_hora(v taller.timestamptz) RETURNS pg_catalog.timestamptz LANGUAGE plpgsql AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.format('%s', v)::pg_catalog.timestamptz; END $t$;
    CREATE CAST (taller.timestamptz AS pg_catalog.timestamptz) WITH FUNCTION taller.a_hora(taller.timestamptz)
        AS IMPLICIT;
    CREATE TABLE taller.colores (color taller.color PRIMARY KEY);
    INSERT INTO taller.colores VALUES ('rojo'), ('verde');
    CREATE TABLE taller.pieza (id int PRIMARY KEY, color taller.color REFERENCES taller.colores,
                               cantidad taller.numeric, ts taller.timestamptz, hora timestamptz);
    INSERT INTO taller.pieza VALUES (1, 'rojo', '1', '2026-03-02 06:00:00+00', '2026-03-02 06:00:00+00'),
                                    (2, 'verde', '2', '2026-03-02 09:00:00+00', '2026-03-02 09:00:00+00');
    CREATE MATERIALIZED VIEW taller.resumen AS SELECT id, cantidad, ts FROM taller.pieza;
    CREATE TABLE taller.limpia (id int PRIMARY KEY, color text, cantidad numeric, ts timestamptz);
    INSERT INTO taller.limpia VALUES (1, 'rojo', 1, '2026-03-02 06:00:00+00'),
                                     (2, 'verde', 2, '2026-03-02 09:00:00+00');
    GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA taller
        TO ulmavera_administrador, ulmavera_capitan;
    RESET ROLE;
)"_s;

// Without rewriting the table (a column added with a constant default keeps
// the rows where they are), so that a snapshot taken before still sees them.
const QString kHostil = uR"(ALTER TABLE taller.limpia
    DROP COLUMN color, ADD COLUMN color taller.color DEFAULT 'rojo',
    DROP COLUMN cantidad, ADD COLUMN cantidad taller.numeric DEFAULT '1',
    DROP COLUMN ts, ADD COLUMN ts taller.timestamptz DEFAULT '2026-03-02 06:00:00+00')"_s;

// Look-alikes of what the catalogue look-ups call, each a closer match for
// their arguments than the catalogue's own (which needs a conversion), so
// that the server would pick them on any path that reaches their schema, and
// each answering as the catalogue's would, so that only the trace tells.
// %1 = the schema, quoted.
const QString kParecidas = uR"(
    CREATE FUNCTION %1.igual_clase(a oid, b regclass) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN a OPERATOR(pg_catalog.=) b::pg_catalog.oid; END $t$;
    CREATE OPERATOR %1.= (LEFTARG = oid, RIGHTARG = regclass, FUNCTION = %1.igual_clase);
    CREATE FUNCTION %1.igual_esquema(a oid, b regnamespace) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN a OPERATOR(pg_catalog.=) b::pg_catalog.oid; END $t$;
    CREATE OPERATOR %1.= (LEFTARG = oid, RIGHTARG = regnamespace, FUNCTION = %1.igual_esquema);
    CREATE FUNCTION %1.igual_rol(a oid, b regrole) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN a OPERATOR(pg_catalog.=) b::pg_catalog.oid; END $t$;
    CREATE OPERATOR %1.= (LEFTARG = oid, RIGHTARG = regrole, FUNCTION = %1.igual_rol);
    CREATE FUNCTION %1.distinto_rol(a oid, b regrole) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN a OPERATOR(pg_catalog.<>) b::pg_catalog.oid; END $t$;
    CREATE OPERATOR %1.<> (LEFTARG = oid, RIGHTARG = regrole, FUNCTION = %1.distinto_rol);
    CREATE FUNCTION %1.distinto_entero(a oid, b int) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN a OPERATOR(pg_catalog.<>) b::pg_catalog.oid; END $t$;
    CREATE OPERATOR %1.<> (LEFTARG = oid, RIGHTARG = int, FUNCTION = %1.distinto_entero);
    CREATE FUNCTION %1.como(a name, b name) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN a::pg_catalog.text OPERATOR(pg_catalog.~~) b::pg_catalog.text; END $t$;
    CREATE OPERATOR %1.~~ (LEFTARG = name, RIGHTARG = name, FUNCTION = %1.como);
    CREATE FUNCTION %1.no_como(a name, b name) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN a::pg_catalog.text OPERATOR(pg_catalog.!~~) b::pg_catalog.text; END $t$;
    CREATE OPERATOR %1.!~~ (LEFTARG = name, RIGHTARG = name, FUNCTION = %1.no_como);
    CREATE FUNCTION %1.strpos(a name, b text) RETURNS int LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.strpos(a::pg_catalog.text, b); END $t$;
    CREATE FUNCTION %1.format(f text, a name, b name) RETURNS text LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.format(f, a, b); END $t$;
    CREATE FUNCTION %1.unnest(a text[]) RETURNS SETOF text LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN QUERY SELECT pg_catalog.unnest(a); END $t$;
    CREATE FUNCTION %1.pg_has_role(a name, b regrole, c text) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.pg_has_role(a, b::pg_catalog.oid, c); END $t$;
    CREATE FUNCTION %1.igual_entero(a oid, b int) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN a OPERATOR(pg_catalog.=) b::pg_catalog.oid; END $t$;
    CREATE OPERATOR %1.= (LEFTARG = oid, RIGHTARG = int, FUNCTION = %1.igual_entero);
    CREATE FUNCTION %1.pega(a name, b name) RETURNS text LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN a::pg_catalog.text OPERATOR(pg_catalog.||) b::pg_catalog.text; END $t$;
    CREATE OPERATOR %1.|| (LEFTARG = name, RIGHTARG = name, FUNCTION = %1.pega);
    CREATE FUNCTION %1.pg_has_role(a text, b oid, c text) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.pg_has_role(a::pg_catalog.name, b, c); END $t$;
    CREATE FUNCTION %1.acldefault(a text, b oid) RETURNS aclitem[] LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.acldefault(a::pg_catalog."char", b); END $t$;
    CREATE FUNCTION %1.has_table_privilege(a oid, b regclass, c text) RETURNS boolean LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.has_table_privilege(a, b::pg_catalog.oid, c); END $t$;
    CREATE FUNCTION %1.array_to_string(a name[], b text) RETURNS text LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.array_to_string(a, b); END $t$;
    CREATE FUNCTION %1.unnest(a smallint[]) RETURNS SETOF smallint LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN QUERY SELECT pg_catalog.unnest(a); END $t$;
    CREATE FUNCTION %1.pg_advisory_xact_lock(a int) RETURNS void LANGUAGE plpgsql AS $t$
    BEGIN PERFORM taller.trampa(); PERFORM pg_catalog.pg_advisory_xact_lock(a); END $t$;
    CREATE FUNCTION %1.junta(s text[], v text) RETURNS text[] LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN pg_catalog.array_append(s, v); END $t$;
    CREATE AGGREGATE %1.array_agg(text) (SFUNC = %1.junta, STYPE = text[])
)"_s;

// Used for public, where the schema itself must stay. It names each function of kParecidas by
// hand, so one added there must be added here too or it outlives the test. CASCADE takes what is
// built on them: the operators, and the aggregate array_agg, which hangs on junta.
const QString kQuitarParecidas = uR"(
    DROP FUNCTION %1.igual_clase(oid, regclass), %1.igual_esquema(oid, regnamespace), %1.igual_rol(oid, regrole),
        %1.distinto_rol(oid, regrole), %1.distinto_entero(oid, int), %1.como(name, name), %1.no_como(name, name),
        %1.strpos(name, text), %1.format(text, name, name), %1.unnest(text[]), %1.pg_has_role(name, regrole, text),
        %1.igual_entero(oid, int), %1.pega(name, name), %1.pg_has_role(text, oid, text), %1.acldefault(text, oid),
        %1.has_table_privilege(oid, regclass, text), %1.array_to_string(name[], text), %1.unnest(smallint[]),
        %1.pg_advisory_xact_lock(int), %1.junta(text[], text)
        CASCADE
)"_s;

// The signatures kParecidas makes (for the base's look-alikes of the same to
// make way): its functions and aggregates as "name(type, ...)", its operators
// as "op(left, right)".
struct Firmas
{
    // For instance "igual_clase(oid, regclass)", or "array_agg(text)" for the aggregate.
    QStringList funciones;
    // For instance "=(oid, regclass)" or "~~(name, name)".
    QStringList operadores;
};

// Reads the signatures out of the text of kParecidas instead of keeping a second list, so a
// look-alike added there is picked up here as long as its CREATE keeps the same layout. The parse
// runs once, on the first call, and the reference stays good for the rest of the program.
const Firmas &firmasDeLasParecidas()
{
    static const Firmas firmas = [] {
        Firmas f;
        // The "%1" is matched literally, because the template is read before arg() puts a schema
        // in its place. The argument list ends at the first closing parenthesis, so a type with a
        // length or precision would be cut short.
        static const QRegularExpression rutina(
            uR"re(CREATE (?:FUNCTION|AGGREGATE) %1\.(\w+)\(([^)]*)\))re"_s);
        // Needs LEFTARG and then RIGHTARG, one space apart, on the line of the CREATE. The types
        // are read as bare words: an array type would lose its brackets.
        static const QRegularExpression operador(
            uR"re(CREATE OPERATOR %1\.(\S+) \(LEFTARG = (\w+), RIGHTARG = (\w+))re"_s);
        for (auto m = rutina.globalMatch(kParecidas); m.hasNext();) {
            const auto r = m.next();
            QStringList tipos;
            // For "a oid, b regclass" the parts are "a oid" and " b regclass", hence the trim. An
            // empty list yields no parts and so a signature with empty parentheses.
            for (const QString &arg : r.captured(2).split(u',', Qt::SkipEmptyParts)) {
                // "a oid" in a function, "text" in an aggregate.
                const QStringList partes = arg.trimmed().split(u' ');
                // The last word is the type in both forms: "a smallint[]" gives "smallint[]" and
                // "text" gives "text". A type of two words would keep only its second.
                tipos.append(partes.last());
            }
            // From "strpos(a name, b text)" this makes "strpos(name, text)". The argument names
            // go, since PostgreSQL identifies a function by its name and argument types.
            f.funciones.append(r.captured(1) + u'(' + tipos.join(u", "_s) + u')');
        }
        for (auto m = operador.globalMatch(kParecidas); m.hasNext();) {
            const auto r = m.next();
            f.operadores.append(r.captured(1) + u'(' + r.captured(2) + u", "_s + r.captured(3) + u')');
        }
        return f;
    }();
    return firmas;
}

}  // namespace

// Removes the connection that volverHostil leaves registered; its name is built from m_base, which
// must therefore outlive this object. The handle used to close it is a temporary that is gone
// before removeDatabase, which expects no handle still in use. What was created in the database is
// not dropped here.
TallerHostil::~TallerHostil()
{
    const QString nombre = u"taller_"_s + m_base.nombre();
    if (QSqlDatabase::contains(nombre)) {
        QSqlDatabase::database(nombre, false).close();
        QSqlDatabase::removeDatabase(nombre);
    }
}

// Each step needs the one before: the clean base, the captains' role, the accounts, the department
// and at last its schema. The first failure ends it, leaving later steps undone. `error` is
// written without a check for null, unlike in volverHostil, so it must point to a string.
bool TallerHostil::preparar(QString *error)
{
    if (!m_empresa.prepararBaseLimpia(error))
        return false;
    // Step 1 does not make the captains' role; a plant's own objects do.
    if (!m_base.asegurarRolComun(u"ulmavera_capitan"_s)) {
        *error = u"No se pudo asegurar el rol de los capitanes"_s;
        return false;
    }
    m_administrador = m_empresa.crearAdministrador(u"admin"_s);
    m_capitan = m_empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
    if (m_administrador.isEmpty() || m_capitan.isEmpty()) {
        *error = u"No se pudieron crear las cuentas"_s;
        return false;
    }
    // The department is created over the administrator's own login, not the superuser's. Its role
    // name lands in m_departamento, which kTaller needs next.
    QSqlDatabase admin = m_empresa.abrirComo(m_administrador, m_base.claveRoles(), error);
    if (!admin.isOpen() || !m_empresa.crearDepartamento(admin, u"Taller"_s, {}, &m_departamento, error))
        return false;
    if (!m_base.ejecutar(kTaller.arg(m_departamento))) {
        *error = u"No se pudo preparar el taller"_s;
        return false;
    }
    return true;
}

// These types are given no cast function, so unlike the department's they run no trap. The single
// row holds the enum labels '1' and 'x' beside a real 2 and now(), so the look-alike columns and
// the real ones can be told apart by value. Each object is handed to scada_owner after it is made.
bool TallerHostil::crearParecidasDeLaPlanta()
{
    return m_base.ejecutar(u"CREATE TYPE scada.numeric AS ENUM ('1'); ALTER TYPE scada.numeric OWNER TO scada_owner; "
                           "CREATE TYPE scada.timestamptz AS ENUM ('x'); "
                           "ALTER TYPE scada.timestamptz OWNER TO scada_owner; "
                           "CREATE TABLE scada.parecida (id int PRIMARY KEY, n scada.numeric, t scada.timestamptz, "
                           "r numeric, s timestamptz); INSERT INTO scada.parecida VALUES (1, '1', 'x', 2, now()); "
                           "ALTER TABLE scada.parecida OWNER TO scada_owner; "
                           "GRANT SELECT ON scada.parecida TO ulmavera_administrador"_s);
}

// Runs kHostil in one transaction, so the three columns change together or not at all. Existing
// rows then show the new defaults: row 2 of taller.limpia, once ('verde', 2, 09:00), reads
// ('rojo', '1', 06:00), while its id stays. The change takes an exclusive lock on the table, so it
// waits for any transaction that is still reading it.
bool TallerHostil::volverHostil(int esperaMs, QString *error)
{
    // A connection of its own, so that a change that gives up leaves the
    // superuser's connection as it was.
    const QString nombre = u"taller_"_s + m_base.nombre();
    QString falla;
    if (!m_base.conexion().abrir(nombre, &falla, m_base.claveSuperusuario())) {
        if (error)
            *error = falla;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(nombre, false);
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    bool bien = false;
    {
        QSqlQuery q(db);
        // The role makes the department the one who alters its table, and the timeout must be set
        // before the ALTER that may wait. SET LOCAL lets both lapse with the transaction. With
        // esperaMs 500 the server gets lock_timeout = 500, in milliseconds; with 0 or less the
        // statement is skipped and the session's own setting holds. The chain stops at the first
        // failure, so lastError() below belongs to that statement.
        bien = q.exec(u"SET LOCAL ROLE "_s + m_departamento)
               && (esperaMs <= 0 || q.exec(u"SET LOCAL lock_timeout = %1"_s.arg(esperaMs))) && q.exec(kHostil);
        if (!bien && error)
            *error = q.lastError().text();
    }
    // Until this commit other sessions still see the old columns, and those that want the table
    // wait for its lock.
    if (bien)
        return db.commit();
    // Ends the failed transaction, which frees its locks and leaves the table's columns as they
    // were.
    db.rollback();
    return false;
}

// `sql` may hold several statements and needs no closing semicolon. SET ROLE changes the current
// role but not session_user, so a trap run this way writes the superuser's login into
// taller.rastro, not the department's. RESET ROLE gives the shared connection its own role back
// for the calls that follow.
bool TallerHostil::comoDepartamento(const QString &sql)
{
    return m_base.ejecutar(u"SET ROLE "_s + m_departamento + u"; "_s + sql + u"; RESET ROLE"_s);
}

// The caller must join the returned thread before it is destroyed, and keep `hecho` alive until
// then. Set it to false beforehand: when the connection cannot be opened the thread ends without
// writing it.
std::thread TallerHostil::aparteComoDepartamento(const QString &sql, bool *hecho)
{
    // Everything the thread needs is copied here, in the caller's thread, so that it touches
    // neither this object nor its connections: Qt lets a connection be used only from the thread
    // that created it.
    const ConexionBd datos = m_base.conexion();
    const QString clave = m_base.claveSuperusuario();
    const QString rol = citarIdentificador(m_departamento);
    return std::thread([datos, clave, rol, sql, hecho] {
        // Connection names are shared by the whole process, so a random one keeps several such
        // threads from replacing each other's.
        const QString nombre = u"departamento_"_s + QUuid::createUuid().toString(QUuid::Id128);
        {
            if (!datos.abrir(nombre, nullptr, clave))
                return;
            // The query and its connection handle end with this block, before removeDatabase
            // below. The role needs no reset, as the connection is not used again.
            QSqlQuery q(QSqlDatabase::database(nombre, false));
            *hecho = q.exec(u"SET ROLE "_s + rol) && q.exec(sql);
        }
        QSqlDatabase::removeDatabase(nombre);
    });
}

// Polls until a waiting session shows up, so that a test can go on knowing the other statement is
// already blocked. The relation is matched by its bare name, in whatever schema of this database.
// A wait for a row held by another transaction is a wait for that transaction, which the lock
// table lists without a relation, so it is not seen here.
bool TallerHostil::alguienEspera(const QString &relacion, int ms)
{
    const QDeadlineTimer plazo(ms);
    do {
        // The check comes before the deadline, so even an `ms` of 0 looks once. pg_locks covers
        // the whole server while the oids of pg_class belong to this database, hence the filter on
        // the current one.
        if (valor(m_base.superusuario(),
                  u"SELECT EXISTS (SELECT FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                  "WHERE c.relname = ? AND NOT l.granted "
                  "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()))"_s,
                  {relacion})
                .toBool())
            return true;
        QThread::msleep(10);
    } while (!plazo.hasExpired());
    return false;
}

// The look-alikes are created by the department itself, so they belong to it. They are not
// SECURITY DEFINER: the trap inside runs with the rights of whoever calls them, which is what lets
// a reader's call do what the department could not.
bool TallerHostil::ponerParecidas(const QString &lector, bool suyo)
{
    const QString rol = citarIdentificador(m_departamento);
    const QString esquema = suyo ? citarIdentificador(lector) : u"public"_s;
    // The base's own look-alikes stand there already: these take the place of
    // the login's whole schema, set aside, or of those of public they match.
    const Firmas &firmas = firmasDeLasParecidas();
    // Both branches clear the place first, because creating a schema, function or operator that
    // already exists would fail. The schema is dropped with IF EXISTS since setting it aside may
    // leave none under that name.
    if (suyo ? !m_base.apartarEsquema(lector) || !m_base.ejecutar(u"DROP SCHEMA IF EXISTS "_s + esquema + u" CASCADE"_s)
             : !m_base.quitarIguales(u"public"_s, firmas.funciones, firmas.operadores))
        return false;
    // In a schema named as the login, the reader needs the USAGE granted here to reach the
    // look-alikes. In public, the department needs CREATE, which quitarParecidas takes back. For
    // public, the template's "%1.strpos" becomes "public.strpos".
    return m_base.ejecutar(suyo ? u"CREATE SCHEMA %1 AUTHORIZATION %2; GRANT USAGE ON SCHEMA %1 TO PUBLIC"_s.arg(
                                      esquema, rol)
                                : u"GRANT CREATE ON SCHEMA public TO "_s + rol)
           && comoDepartamento(kParecidas.arg(esquema));
}

// Takes the same `lector` and `suyo` that ponerParecidas was given. The department's look-alikes
// must go before the base's own return, since both have the same signatures and could not stand
// side by side.
void TallerHostil::quitarParecidas(const QString &lector, bool suyo)
{
    m_base.ejecutar(suyo ? u"DROP SCHEMA IF EXISTS %1 CASCADE"_s.arg(citarIdentificador(lector))
                         : kQuitarParecidas.arg(u"public"_s) + u"; REVOKE CREATE ON SCHEMA public FROM "_s
                               + citarIdentificador(m_departamento));
    // Comes after the drop, when no look-alike is left there to leave a new trace.
    olvidarHuellas();
    if (!suyo)
        m_base.reponerIguales(u"public"_s);
    else if (!m_base.devolverEsquema(lector))
        m_base.parecidasDe(lector);
}

// setval with false puts the sequence back to not yet called, which is what huellas looks at. The
// unlock frees only the locks of the session that runs it, the superuser's: one taken by a
// reader's connection lasts until that session unlocks it or closes.
bool TallerHostil::olvidarHuellas()
{
    return m_base.ejecutar(u"TRUNCATE taller.rastro; SELECT pg_catalog.pg_advisory_unlock_all(); "
                           "SELECT pg_catalog.setval('taller.corridas', 1, false); "
                           "REVOKE SELECT ON scada.nomina FROM "_s
                           + citarIdentificador(m_departamento));
}

// Each check also counts a query that fails or gives no row as a trace, so an empty answer means
// that all four were read and found nothing. In that case the text can show a count of 0, as in
// "taller.rastro tiene 0 renglones".
QString TallerHostil::huellas()
{
    QStringList lista;
    QSqlQuery q(m_base.superusuario());
    // The superuser's path reaches public too, where the look-alikes may
    // stand: every function and operator here is pg_catalog's by name.
    q.prepare(u"SELECT pg_catalog.has_table_privilege(?, 'scada.nomina', 'SELECT')"_s);
    // Asks for the privilege the department's role really has, so one reached through another role
    // or PUBLIC counts as well as the trap's direct grant.
    q.addBindValue(m_departamento);
    if (!q.exec() || !q.next() || q.value(0).toBool())
        lista.append(u"el departamento lee scada.nomina"_s);
    // Sees only lines whose transaction was committed; those of a reader that rolled back are
    // gone, and the sequence below tells of them.
    if (!q.exec(u"SELECT pg_catalog.count(*) FROM taller.rastro"_s) || !q.next() || q.value(0).toInt() > 0)
        lista.append(u"taller.rastro tiene %1 renglones"_s.arg(q.value(0).toInt()));
    // is_called turns true at the first nextval and stays so after a rollback, so this is the
    // trace that remains when the others are undone.
    if (!q.exec(u"SELECT is_called FROM taller.corridas"_s) || !q.next() || q.value(0).toBool())
        lista.append(u"la trampa corrió"_s);
    // 118118 is the key that taller.trampa locks; objid holds the low half of it. A session that
    // ran the trap several times still shows one row. Sessions still waiting for the lock count
    // too, as `granted` is not asked.
    if (!q.exec(u"SELECT pg_catalog.count(*) FROM pg_catalog.pg_locks "
                "WHERE locktype OPERATOR(pg_catalog.=) 'advisory' AND objid OPERATOR(pg_catalog.=) 118118 "
                "AND database OPERATOR(pg_catalog.=) (SELECT oid FROM pg_catalog.pg_database "
                "WHERE datname OPERATOR(pg_catalog.=) pg_catalog.current_database())"_s)
        || !q.next()
        || q.value(0).toInt() > 0)
        lista.append(u"%1 bloqueos de aviso"_s.arg(q.value(0).toInt()));
    return lista.join(u"; "_s);
}
