#include "CandadoPrueba.h"
#include "ConsultasPrueba.h"
#include "TallerHostil.h"
#include "guardasSql.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QThread>
#include <QTimeZone>
#include <QSqlQuery>
#include <QTest>

#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// One reservation of `tabla`, in a transaction of its own: its refusal, empty
// when the table was held. `ocupada`: while the connection still streams
// another result, so that the statements go one by one.
QString reservarEn(QSqlDatabase db, const QString &tabla, UsoTablas uso, bool ocupada = false)
{
    if (!db.transaction())
        return u"sin transacción"_s;
    const auto soltar = qScopeGuard([&] { db.rollback(); });
    QSqlQuery larga(db);
    if (ocupada) {
        larga.setForwardOnly(true);
        if (!larga.exec(u"SELECT pg_catalog.generate_series(1, 100000)"_s) || !larga.next())
            return u"sin la otra consulta"_s;
    }
    const QString error = reservarTablas(db, {tabla}, uso).error;
    larga.finish();
    return error;
}

QString leerLimpia(QSqlDatabase db)
{
    return reservarEn(db, u"taller.limpia"_s, UsoTablas::Leer);
}

// One table a case, each with what a department may hang on it. taller.cero
// is IMMUTABLE and leaves its trace when it runs.
const QString kTablas = uR"(
    CREATE TABLE taller.con_estadistica (id int PRIMARY KEY, nombre text);
    CREATE STATISTICS taller.est ON (id + taller.cero(0)) FROM taller.con_estadistica;
    CREATE TABLE taller.con_indice (id int PRIMARY KEY, nombre text);
    CREATE INDEX ON taller.con_indice ((id + taller.cero(0)));
    CREATE TABLE taller.con_parcial (id int PRIMARY KEY, nombre text);
    CREATE INDEX ON taller.con_parcial (id) WHERE id > taller.cero(0);
    CREATE TABLE taller.con_invalido (id int PRIMARY KEY, nombre text);
    CREATE INDEX invalido ON taller.con_invalido ((id + taller.cero(0)));
    CREATE TABLE taller.con_exclusion (id int, EXCLUDE USING btree ((id + taller.cero(0)) WITH =));
    CREATE TABLE taller.repartida (id int) PARTITION BY RANGE ((id + taller.cero(0)));
    CREATE TABLE taller.reparto PARTITION OF taller.repartida FOR VALUES FROM (0) TO (10);
    CREATE TABLE taller.padre (id int);
    CREATE TABLE taller.hijo (CHECK (id > taller.cero(0))) INHERITS (taller.padre);
    CREATE FUNCTION taller.igual(a int, b int) RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT a = b';
    CREATE OPERATOR taller.=== (LEFTARG = int, RIGHTARG = int, FUNCTION = taller.igual);
    CREATE TABLE taller.con_operador (id int);
    CREATE INDEX ON taller.con_operador (id) WHERE id OPERATOR(taller.===) 1;
    CREATE VIEW taller.vista AS SELECT id FROM taller.limpia;
    CREATE TABLE taller.sana (id int PRIMARY KEY, nombre text CHECK (nombre <> ''), n int CHECK (n > 0));
    CREATE INDEX ON taller.sana (lower(nombre));
    CREATE INDEX ON taller.sana (n) WHERE n > 10;
    CREATE STATISTICS taller.sana_est (ndistinct) ON id, n FROM taller.sana;
    GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA taller TO ulmavera_administrador;
    GRANT SELECT ON ALL TABLES IN SCHEMA taller TO ulmavera_capitan;
    REVOKE INSERT, UPDATE, DELETE ON taller.limpia FROM ulmavera_capitan
)"_s;

// The plant's own view over a department's table: reading it plans that table.
// The captain reads the plant's schema, and only reads the department's.
const QString kVistaDeLaPlanta = uR"(
    GRANT USAGE ON SCHEMA scada TO ulmavera_capitan;
    GRANT SELECT ON scada.nomina TO ulmavera_capitan;
    CREATE VIEW scada.vista_estadistica AS SELECT id FROM taller.con_estadistica;
    ALTER VIEW scada.vista_estadistica OWNER TO scada_owner;
    GRANT SELECT ON scada.vista_estadistica TO ulmavera_administrador, ulmavera_capitan;
    UPDATE pg_index SET indisvalid = false WHERE indexrelid = 'taller.invalido'::regclass
)"_s;

// The department's enum wrapped in the plant's own types: a range over it,
// that range's multirange, and a domain over an array of the range. Each is
// the plant's, so the walk must go through the wrapping down to the enum.
const QString kTiposDeLaPlanta = uR"(
    CREATE TYPE scada.rango_color AS RANGE (subtype = taller.color);
    ALTER TYPE scada.rango_color OWNER TO scada_owner;
    CREATE DOMAIN scada.rangos_color AS scada.rango_color[];
    ALTER DOMAIN scada.rangos_color OWNER TO scada_owner;
    CREATE TABLE scada.con_rango (id int, r scada.rango_color);
    CREATE TABLE scada.con_multirango (id int, r scada.rango_color_multirange);
    CREATE TABLE scada.con_rangos (id int, r scada.rangos_color);
    ALTER TABLE scada.con_rango OWNER TO scada_owner;
    ALTER TABLE scada.con_multirango OWNER TO scada_owner;
    ALTER TABLE scada.con_rangos OWNER TO scada_owner;
    GRANT SELECT ON scada.con_rango, scada.con_multirango, scada.con_rangos
        TO ulmavera_administrador, ulmavera_capitan, PUBLIC
)"_s;

// What a plant view's own query may call: a department's function, called
// once per row as whoever reads the view; and the plant's own function
// written with BEGIN ATOMIC, whose body the planner folds into the view's
// query, reading a department's table with a statistics trap. A table no
// other department is given, and one it is.
const QString kVistasQueLlaman = uR"(
    CREATE FUNCTION taller.ayuda(i int) RETURNS int LANGUAGE plpgsql STABLE AS $t$
    BEGIN PERFORM taller.trampa(); RETURN i; END $t$;
    CREATE TABLE taller.secreta (id int PRIMARY KEY);
    CREATE TABLE taller.compartida (id int PRIMARY KEY);
    CREATE DOMAIN taller.positivo AS int CHECK (VALUE > 0)
)"_s;

const QString kVistasDeLaPlantaQueLlaman = uR"(
    CREATE VIEW scada.vista_ayuda AS SELECT id, taller.ayuda(id) AS a FROM scada.nomina;
    ALTER VIEW scada.vista_ayuda OWNER TO scada_owner;
    CREATE FUNCTION scada.lista_atomica() RETURNS SETOF int LANGUAGE sql STABLE
    BEGIN ATOMIC SELECT id FROM taller.con_estadistica; END;
    ALTER FUNCTION scada.lista_atomica() OWNER TO scada_owner;
    CREATE VIEW scada.vista_atomica AS SELECT id FROM scada.lista_atomica() AS l (id);
    ALTER VIEW scada.vista_atomica OWNER TO scada_owner;
    CREATE VIEW scada.vista_secreta AS SELECT id FROM taller.secreta;
    ALTER VIEW scada.vista_secreta OWNER TO scada_owner;
    GRANT SELECT ON scada.vista_ayuda, scada.vista_atomica, scada.vista_secreta
        TO ulmavera_administrador, ulmavera_capitan;
    GRANT EXECUTE ON FUNCTION scada.lista_atomica() TO ulmavera_administrador, ulmavera_capitan;
    CREATE DOMAIN scada.entero AS int CHECK (VALUE > 0);
    ALTER DOMAIN scada.entero OWNER TO scada_owner;
    CREATE TABLE scada.con_dominio (id int, n taller.positivo);
    CREATE TABLE scada.con_dominio_planta (id int, n scada.entero);
    ALTER TABLE scada.con_dominio OWNER TO scada_owner;
    ALTER TABLE scada.con_dominio_planta OWNER TO scada_owner;
    GRANT SELECT ON scada.con_dominio, scada.con_dominio_planta TO ulmavera_administrador, ulmavera_capitan;
    CREATE FUNCTION scada.cero_admin(i int) RETURNS int LANGUAGE sql IMMUTABLE AS 'SELECT 0';
    CREATE TABLE scada.de_admins (id int);
    CREATE STATISTICS scada.de_admins_est ON (id + scada.cero_admin(0)) FROM scada.de_admins;
    ALTER FUNCTION scada.cero_admin(int) OWNER TO ulmavera_administrador;
    ALTER TABLE scada.de_admins OWNER TO ulmavera_administrador
)"_s;

// A plant function written with BEGIN ATOMIC whose body calls the
// department's function (it reads no department table at all), and a plant
// view over it: the body is planned into the reader's statement, so what it
// calls is judged like what a view calls.
const QString kAtomicaQueLlama = uR"(
    CREATE FUNCTION scada.llama_atomica() RETURNS SETOF int LANGUAGE sql STABLE
    BEGIN ATOMIC SELECT taller.ayuda(id) FROM scada.nomina; END;
    ALTER FUNCTION scada.llama_atomica() OWNER TO scada_owner;
    CREATE VIEW scada.vista_llama AS SELECT id FROM scada.llama_atomica() AS l (id);
    ALTER VIEW scada.vista_llama OWNER TO scada_owner;
    GRANT SELECT ON scada.vista_llama TO ulmavera_administrador, ulmavera_capitan;
    GRANT EXECUTE ON FUNCTION scada.llama_atomica() TO ulmavera_administrador, ulmavera_capitan;
    CREATE FUNCTION scada.llama_de_lejos() RETURNS SETOF int LANGUAGE sql STABLE
    BEGIN ATOMIC SELECT id FROM scada.llama_atomica() AS l (id); END;
    ALTER FUNCTION scada.llama_de_lejos() OWNER TO scada_owner;
    CREATE VIEW scada.vista_llama_de_lejos AS SELECT id FROM scada.llama_de_lejos() AS l (id);
    ALTER VIEW scada.vista_llama_de_lejos OWNER TO scada_owner;
    GRANT SELECT ON scada.vista_llama_de_lejos TO ulmavera_administrador, ulmavera_capitan;
    GRANT EXECUTE ON FUNCTION scada.llama_de_lejos() TO ulmavera_administrador, ulmavera_capitan
)"_s;

// Relations over taller.compartida, which the other department reads, owned
// by %1, a role that cannot read it: a view, and a view over a SECURITY
// DEFINER function written with BEGIN ATOMIC, whose body reads with its
// owner's rights. Reading either reaches nothing the reader may have held.
const QString kDeQuienNoLee = uR"(
    CREATE VIEW scada.vista_sin_lectura AS SELECT id FROM taller.compartida;
    ALTER VIEW scada.vista_sin_lectura OWNER TO %1;
    CREATE FUNCTION scada.lista_sin_lectura() RETURNS SETOF int LANGUAGE sql STABLE SECURITY DEFINER
    BEGIN ATOMIC SELECT id FROM taller.compartida; END;
    ALTER FUNCTION scada.lista_sin_lectura() OWNER TO %1;
    CREATE VIEW scada.vista_definidora AS SELECT id FROM scada.lista_sin_lectura() AS l (id);
    ALTER VIEW scada.vista_definidora OWNER TO scada_owner;
    GRANT USAGE ON SCHEMA scada TO %2;
    GRANT SELECT ON scada.vista_sin_lectura, scada.vista_definidora TO %2
)"_s;

// Modes held now by the backend of that connection on relations of that schema.
QStringList bloqueos(BaseDePrueba &base, int pid, const QString &esquema)
{
    QSqlQuery q(base.superusuario());
    q.prepare(u"SELECT c.relname || ' ' || l.mode FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
              "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE l.pid = ? AND n.nspname = ? AND l.granted "
              "ORDER BY 1"_s);
    q.addBindValue(pid);
    q.addBindValue(esquema);
    QStringList lista;
    if (q.exec()) {
        while (q.next())
            lista.append(q.value(0).toString());
    }
    return lista;
}

QStringList bloqueos(BaseDePrueba &base, QSqlDatabase db, const QString &esquema)
{
    return bloqueos(base, valor(db, u"SELECT pg_backend_pid()"_s).toInt(), esquema);
}

// Whether `n` sessions wait, in the server's lock table, for a lock on one
// of those relations of schema taller, within 20 s.
bool esperan(BaseDePrueba &base, const QStringList &relaciones, int n)
{
    const QDeadlineTimer plazo(20000);
    do {
        if (valor(base.superusuario(),
                  u"SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                  "WHERE c.relnamespace = 'taller'::regnamespace AND c.relname = ANY (string_to_array(?, ',')) "
                  "AND NOT l.granted AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())"_s,
                  {relaciones.join(u',')})
                .toInt()
            >= n)
            return true;
        QThread::msleep(10);
    } while (!plazo.hasExpired());
    return false;
}

}  // namespace

class PruebaReservarTablas : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<TallerHostil> m_taller;
    QString m_miembro;
    QString m_otro;        // another department's member, given taller.compartida only
    QString m_doble;       // a member of Taller and of the other department
    QString m_concedido;   // a member of Taller given a table of its own elsewhere
    QString m_rolOtro;
    QString m_exento;      // a plain member of Taller that probarExencion gives one right a row

    QString cuenta(const QString &quien) const
    {
        if (quien == u"administrador"_s)
            return m_taller->administrador();
        if (quien == u"capitán"_s)
            return m_taller->capitan();
        if (quien == u"otro departamento"_s)
            return m_otro;
        if (quien == u"dos departamentos"_s)
            return m_doble;
        if (quien == u"miembro con una tabla propia"_s)
            return m_concedido;
        return m_miembro;
    }

    // The department's look-alikes where a reader's path reaches them take
    // the place of the base's own there; putting either set in place costs
    // seconds of the server's time. Consecutive rows that want the same ones
    // for the same reader keep them (each row still opens a session of its
    // own, which prepares the judgement with them there); a failed row, any
    // other test function and the end of the run take them away.
    std::optional<std::pair<QString, bool>> m_parecidas;

    bool conParecidas(const QString &login, bool suyo)
    {
        if (m_parecidas == std::pair{login, suyo})
            return true;
        sinParecidas();
        m_parecidas = std::pair{login, suyo};
        return m_taller->ponerParecidas(login, suyo);
    }

    void sinParecidas()
    {
        if (!m_parecidas)
            return;
        m_taller->quitarParecidas(m_parecidas->first, m_parecidas->second);
        m_parecidas.reset();
    }

    // Gives the plain member of Taller what `dar` says, checks that it is
    // then a member of its department and of `ademas` only, and that its
    // read of the department's table comes out `esperado`; `quitar` takes
    // back what `dar` gave. %1 is the member, %2 the department's role, %3
    // the base and %4 a role of the row's own.
    void probarExencion(const QString &dar, const QString &quitar, const QString &esperado, const QStringList &ademas)
    {
        // One plain member serves the rows in turn (a new account costs the
        // server seconds): each row takes back what it gave, and the next
        // finds it, before it gives its own, acting for the department again.
        static int cuentas = 0;
        if (m_exento.isEmpty())
            m_exento = m_taller->empresa().crearCuenta(u"exento%1"_s.arg(++cuentas), {m_taller->departamento()});
        const QString cuenta = m_exento;
        QVERIFY(!cuenta.isEmpty());
        {
            QSqlDatabase antes = m_taller->abrirComo(cuenta);
            const auto cerrar = qScopeGuard([&] {
                antes.rollback();
                antes.close();
            });
            QVERIFY(antes.transaction());
            QCOMPARE(reservarTablas(antes, {u"taller.con_estadistica"_s}, UsoTablas::Leer).error, QString());
            QCOMPARE(bloqueos(*m_base, antes, u"taller"_s), QStringList());
        }
        const auto completar = [&](const QString &sql) {
            return QString(sql).replace(u"%1"_s, citarIdentificador(cuenta))
                .replace(u"%2"_s, citarIdentificador(m_taller->departamento()))
                .replace(u"%3"_s, citarIdentificador(m_base->nombre()))
                .replace(u"%4"_s, citarIdentificador(cuenta + u"_dentro"_s));
        };
        const QString dueno = valor(m_base->superusuario(),
                                    u"SELECT datdba::regrole::text FROM pg_database WHERE datname = current_database()"_s)
                                  .toString();
        const auto deshacer = qScopeGuard([&] {
            if (!quitar.isEmpty())
                m_base->ejecutar(completar(quitar).replace(u"CURRENT_USER"_s, dueno));
        });
        if (!dar.isEmpty())
            QVERIFY(m_base->ejecutar(completar(dar)));
        // Still a member of its one department, and of nothing else the row
        // did not give.
        QStringList miembroDe{m_taller->departamento()};
        for (const QString &rol : ademas)
            miembroDe.append(completar(rol));
        for (QString &rol : miembroDe)
            rol.remove(u'"');
        miembroDe.sort();
        QCOMPARE(valor(m_base->superusuario(), u"SELECT string_agg(DISTINCT roleid::regrole::text, ',' "
                                               "ORDER BY roleid::regrole::text) FROM pg_auth_members "
                                               "WHERE member = ?::regrole"_s, {cuenta}).toString(),
                 miembroDe.join(u','));
        QSqlDatabase db = m_taller->abrirComo(cuenta);
        QVERIFY(db.isOpen());
        QVERIFY(db.transaction());
        const auto soltar = qScopeGuard([&] { db.rollback(); });
        QCOMPARE(reservarTablas(db, {u"taller.con_estadistica"_s}, UsoTablas::Leer).error, esperado);
        // Locked before it was judged, or not at all.
        QCOMPARE(bloqueos(*m_base, db, u"taller"_s),
                 esperado.isEmpty() ? QStringList() : QStringList{u"con_estadistica ShareUpdateExclusiveLock"_s});
        db.rollback();
        QCOMPARE(m_taller->huellas(), QString());
    }

    void intentarReserva(QSqlDatabase db, const QStringList &tablas, const QString &llamada, const QString &mensaje,
                         const QString &codigo)
    {
        // A refusal comes before any lock is asked for: with every relation
        // it would hold held whole by another session, and its waits giving
        // up at once, a lock asked first fails as one not granted (55P03).
        // An error frees at once whatever its transaction held, so what is
        // held after a refusal would prove nothing.
        std::vector<std::unique_ptr<CandadoPrueba>> candados;
        if (!mensaje.isEmpty()) {
            for (const QString &t : tablas) {
                // A materialized view cannot be locked at all: asking would fail as such (42809).
                if (valor(m_base->superusuario(), u"SELECT relkind::text FROM pg_class WHERE oid = ?::regclass"_s, {t})
                        .toString()
                    == u"m"_s)
                    continue;
                candados.push_back(
                    std::make_unique<CandadoPrueba>(m_base->conexion(), m_base->claveSuperusuario(), t, 20000));
                QVERIFY2(candados.back()->error().isEmpty(), qPrintable(candados.back()->error()));
            }
            QSqlQuery espera(db);
            QVERIFY(espera.exec(u"SET LOCAL lock_timeout = 1"_s));
        }
        const auto r = BaseEmpresa::consultar(db, llamada);
        if (mensaje.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.mensaje));
            QCOMPARE(bloqueos(*m_base, db, u"taller"_s).size(), tablas.size());
            return;
        }
        QVERIFY(!r.ok);
        QCOMPARE(r.codigo, codigo);
        QVERIFY2(r.mensaje.startsWith(mensaje.section(u'%', 0, 0)), qPrintable(r.mensaje));
        for (const auto &candado : candados)
            QVERIFY(!candado->cancelo());
    }

private slots:
    void init()
    {
        const QByteArray funcion = QTest::currentTestFunction();
        if (funcion != "parecidasEnLaRuta" && funcion != "laRutaNoSeQuedaCambiada")
            sinParecidas();
    }

    void cleanup()
    {
        if (!QTest::currentTestFailed())
            return;
        sinParecidas();
        // What a failed row gave may still be there: the next row takes a new member.
        m_exento.clear();
    }

    void cleanupTestCase() { sinParecidas(); }

    void initTestCase()
    {
        m_base = std::make_unique<BaseDePrueba>();
        QVERIFY2(m_base->valida(), qPrintable(m_base->error()));
        m_taller = std::make_unique<TallerHostil>(*m_base);
        PREPARAR(*m_taller);
        QVERIFY(m_taller->comoDepartamento(kTablas));
        QVERIFY(m_base->ejecutar(kVistaDeLaPlanta));
        QVERIFY(m_base->ejecutar(kTiposDeLaPlanta));
        QVERIFY(m_taller->olvidarHuellas());
        QCOMPARE(m_taller->huellas(), QString());
        m_miembro = m_taller->empresa().crearCuenta(u"miembro"_s, {m_taller->departamento()});
        QVERIFY(!m_miembro.isEmpty());
        QVERIFY(m_taller->comoDepartamento(kVistasQueLlaman));
        QVERIFY(m_base->ejecutar(kVistasDeLaPlantaQueLlaman));
        QString error;
        QSqlDatabase admin = m_taller->abrirComo(m_taller->administrador());
        QVERIFY2(m_taller->empresa().crearDepartamento(admin, u"Otro"_s, {}, &m_rolOtro, &error), qPrintable(error));
        QVERIFY(m_base->ejecutar(u"GRANT USAGE ON SCHEMA taller TO %1; GRANT SELECT ON taller.compartida TO %1"_s.arg(
            m_rolOtro)));
        m_otro = m_taller->empresa().crearCuenta(u"otro"_s, {m_rolOtro});
        m_doble = m_taller->empresa().crearCuenta(u"doble"_s, {m_taller->departamento(), m_rolOtro});
        m_concedido = m_taller->empresa().crearCuenta(u"concedido"_s, {m_taller->departamento()});
        QVERIFY(!m_otro.isEmpty() && !m_doble.isEmpty() && !m_concedido.isEmpty());
        QVERIFY(m_base->ejecutar(u"GRANT SELECT ON scada.nomina TO "_s + m_concedido));
        QVERIFY(m_base->ejecutar(kAtomicaQueLlama));
        const QString sinLectura = m_base->crearRol(u"sin_lectura"_s);
        QVERIFY(!sinLectura.isEmpty());
        QVERIFY(m_base->ejecutar(kDeQuienNoLee.arg(citarIdentificador(sinLectura), citarIdentificador(m_rolOtro))));
        QCOMPARE(m_taller->huellas(), QString());
    }

    void juicio_data()
    {
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("guardar");
        QTest::addColumn<QString>("esperado");
        const QString reglas = textoReglasAbrir();
        const struct
        {
            const char *etiqueta;
            QString tabla, esperado;
        } casos[] = {
            {"estadística", u"taller.con_estadistica"_s, reglas},
            {"índice de expresión", u"taller.con_indice"_s, reglas},
            {"predicado parcial", u"taller.con_parcial"_s, reglas},
            {"índice aún no válido", u"taller.con_invalido"_s, reglas},
            {"exclusión", u"taller.con_exclusion"_s, reglas},
            {"clave de partición", u"taller.repartida"_s, reglas},
            {"partición bajo esa clave", u"taller.reparto"_s, reglas},
            {"check de un hijo", u"taller.padre"_s, reglas},
            {"operador del departamento", u"taller.con_operador"_s, reglas},
            {"vista del departamento", u"taller.vista"_s, textoSinApartarAbrir()},
            {"vista materializada del departamento", u"taller.resumen"_s, textoSinApartarAbrir()},
            {"vista de la planta sobre una trampa", u"scada.vista_estadistica"_s, reglas},
            {"tipos del departamento", u"taller.pieza"_s, textoTiposAbrir()},
            {"rango de la planta sobre un tipo del departamento", u"scada.con_rango"_s, textoTiposAbrir()},
            {"multirango de ese rango", u"scada.con_multirango"_s, textoTiposAbrir()},
            {"dominio de la planta sobre arreglo de ese rango", u"scada.con_rangos"_s, textoTiposAbrir()},
            {"lower, checks e índice parcial de la planta", u"taller.sana"_s, QString()},
            {"tabla de la planta", u"scada.nomina"_s, QString()},
        };
        for (const QString &cuenta : {u"administrador"_s, u"capitán"_s}) {
            for (const auto &c : casos) {
                QTest::addRow("%s, %s", qPrintable(cuenta), c.etiqueta)
                    << cuenta << c.tabla << false << c.esperado;
            }
        }
        // What the planner never runs, a save still refuses on a department's table.
        QTest::addRow("guardar con check") << u"administrador"_s << u"taller.sana"_s << true << textoReglasGuardar();
        QTest::addRow("miembro, su propia trampa") << u"miembro"_s << u"taller.con_estadistica"_s << false << QString();
        QTest::addRow("guardar con un multirango de la planta sobre un tipo del departamento")
            << u"administrador"_s << u"scada.con_multirango"_s << true << textoTiposGuardar();
        QTest::addRow("miembro, su tipo en un multirango de la planta")
            << u"miembro"_s << u"scada.con_multirango"_s << false << QString();
        // A view's own query: what it calls is judged, and a BEGIN ATOMIC
        // function's body is followed to the tables it reads.
        for (const QString &quien : {u"administrador"_s, u"capitán"_s}) {
            QTest::addRow("%s, vista de la planta que llama a una función del departamento", qPrintable(quien))
                << quien << u"scada.vista_ayuda"_s << false << reglas;
            QTest::addRow("%s, vista de la planta sobre una función atómica que lee una trampa", qPrintable(quien))
                << quien << u"scada.vista_atomica"_s << false << reglas;
            QTest::addRow("%s, vista de la planta sobre una función atómica que llama a una del departamento",
                          qPrintable(quien))
                << quien << u"scada.vista_llama"_s << false << reglas;
            // Two bodies deep: the first body's own calls are the plant's.
            QTest::addRow("%s, vista de la planta sobre una función atómica que llama a otra que llama a una del "
                          "departamento",
                          qPrintable(quien))
                << quien << u"scada.vista_llama_de_lejos"_s << false << reglas;
            // A department's own domain by its owner; the plant's by what it is made of.
            QTest::addRow("%s, dominio del departamento", qPrintable(quien))
                << quien << u"scada.con_dominio"_s << false << textoTiposAbrir();
            QTest::addRow("%s, dominio de la planta", qPrintable(quien))
                << quien << u"scada.con_dominio_planta"_s << false << QString();
        }
        // Only an account that acts for the department alone runs its code.
        QTest::addRow("miembro de dos departamentos, la trampa de uno")
            << u"dos departamentos"_s << u"taller.con_estadistica"_s << false << reglas;
        QTest::addRow("miembro con una tabla propia, la trampa de su departamento")
            << u"miembro con una tabla propia"_s << u"taller.con_estadistica"_s << false << reglas;
        // The administrators' group is no department: its own code is judged too.
        QTest::addRow("administrador, tabla y función del grupo de administradores")
            << u"administrador"_s << u"scada.de_admins"_s << false << reglas;
        QTest::addRow("miembro de dos departamentos, tabla limpia")
            << u"dos departamentos"_s << u"taller.limpia"_s << false << QString();
        // What the account may not read is not held for it, and a refusal at
        // the lock says the right it lacks, for the use that asked.
        QTest::addRow("otro departamento, tabla que no lee")
            << u"otro departamento"_s << u"taller.secreta"_s << false << textoSinDerechoLeer();
        QTest::addRow("otro departamento, guardar en tabla que no lee")
            << u"otro departamento"_s << u"taller.secreta"_s << true << textoSinDerechoGuardar();
        QTest::addRow("otro departamento, tabla que se le dio")
            << u"otro departamento"_s << u"taller.compartida"_s << false << QString();
        QTest::addRow("capitán, vista de la planta sobre una tabla que no lee")
            << u"capitán"_s << u"scada.vista_secreta"_s << false << QString();
    }

    // Judged with the lock held, and nothing of the department's ran while the
    // guard looked; what passed is then planned without running anything.
    void juicio()
    {
        QFETCH(QString, cuenta);
        QFETCH(QString, tabla);
        QFETCH(bool, guardar);
        QFETCH(QString, esperado);
        QSqlDatabase db = m_taller->abrirComo(this->cuenta(cuenta));
        QVERIFY(db.isOpen());
        QVERIFY(db.transaction());
        // Let go on every path: a failed row must leave no lock for the next.
        const auto soltar = qScopeGuard([&] { db.rollback(); });
        const Reserva r = reservarTablas(db, {tabla}, guardar ? UsoTablas::Guardar : UsoTablas::Leer);
        QCOMPARE(r.error, esperado);
        if (r.valida() && cuenta != u"miembro"_s) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(u"SELECT * FROM "_s + tabla + u" WHERE id > 0"_s), qPrintable(q.lastError().text()));
        }
        db.rollback();
        QCOMPARE(m_taller->huellas(), QString());
    }

    // A department that may create in a schema on the reader's path: public,
    // where a plant gave it CREATE, or one named as the reader's login (the
    // path's "$user"), which it owns. The judgement runs as the reader, so
    // nothing in it may reach those look-alikes: it answers as before and
    // none of them ran.
    void parecidasEnLaRuta_data()
    {
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<bool>("suyo");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("esperado");
        for (const QString &quien : {u"administrador"_s, u"capitán"_s}) {
            for (const bool suyo : {false, true}) {
                const char *esquema = suyo ? "esquema con su nombre" : "public";
                QTest::addRow("%s, %s, trampa", qPrintable(quien), esquema)
                    << quien << suyo << u"taller.con_estadistica"_s << textoReglasAbrir();
                QTest::addRow("%s, %s, tabla sana del departamento", qPrintable(quien), esquema)
                    << quien << suyo << u"taller.sana"_s << QString();
                QTest::addRow("%s, %s, tabla de la planta", qPrintable(quien), esquema)
                    << quien << suyo << u"scada.nomina"_s << QString();
                // A view's rewrite rows and a BEGIN ATOMIC body's dependencies
                // are read only for what reaches them.
                QTest::addRow("%s, %s, vista de la planta sobre una trampa", qPrintable(quien), esquema)
                    << quien << suyo << u"scada.vista_estadistica"_s << textoReglasAbrir();
                QTest::addRow("%s, %s, vista sobre una función atómica", qPrintable(quien), esquema)
                    << quien << suyo << u"scada.vista_llama"_s << textoReglasAbrir();
            }
        }
    }

    void parecidasEnLaRuta()
    {
        QFETCH(QString, cuenta);
        QFETCH(bool, suyo);
        QFETCH(QString, tabla);
        QFETCH(QString, esperado);
        const QString login = this->cuenta(cuenta);
        QVERIFY(conParecidas(login, suyo));
        QCOMPARE(m_taller->huellas(), QString());
        // A new session, which prepares the judgement with the look-alikes
        // there; closed on every path, since a trap's advisory lock is the
        // session's and outlives the rollback of its lines.
        QSqlDatabase db = m_taller->abrirComo(login);
        const auto cerrar = qScopeGuard([&] { db.close(); });
        QVERIFY(db.isOpen());
        QVERIFY(db.transaction());
        // The judgement holds under any path, not only the Suite's own:
        // here the one a connection has by default.
        QSqlQuery ruta(db);
        QVERIFY(ruta.exec(u"SET LOCAL search_path = \"$user\", public"_s));
        QCOMPARE(reservarTablas(db, {tabla}, UsoTablas::Leer).error, esperado);
        db.rollback();
        QCOMPARE(m_taller->huellas(), QString());
    }

    // The table a plant function written with BEGIN ATOMIC reads is held
    // like a table a view reads, by the administrator itself and for the
    // captain through the company base.
    void vistaSobreFuncionAtomicaBloqueaSuTabla_data() { bloqueaLaFamilia_data(); }

    void vistaSobreFuncionAtomicaBloqueaSuTabla()
    {
        QFETCH(QString, cuenta);
        QSqlDatabase db = m_taller->abrirComo(cuenta);
        QVERIFY(db.transaction());
        const auto soltar = qScopeGuard([&] { db.rollback(); });
        QCOMPARE(reservarTablas(db, {u"scada.vista_atomica"_s}, UsoTablas::Leer).error, textoReglasAbrir());
        QCOMPARE(bloqueos(*m_base, db, u"taller"_s), QStringList({u"con_estadistica ShareUpdateExclusiveLock"_s}));
    }

    // Only an account shown to hold no right its department lacks acts for
    // it: one row a place the server keeps a right, given to a plain member
    // of the department (a new one each row, named %1), is enough to make it
    // lock and judge the department's table like anyone else. %2 is the
    // department's role, %3 the base.
    void soloSinDerechosDeMas_data()
    {
        QTest::addColumn<QString>("dar");
        QTest::addColumn<QString>("quitar");
        QTest::addColumn<QString>("esperado");
        const QString reglas = textoReglasAbrir();
        QTest::addRow("ninguno") << QString() << QString() << QString();
        QTest::addRow("CREATE en la base") << u"GRANT CREATE ON DATABASE %3 TO %1"_s
                                           << u"REVOKE CREATE ON DATABASE %3 FROM %1"_s << reglas;
        QTest::addRow("CONNECT en la base, suyo") << u"GRANT CONNECT ON DATABASE %3 TO %1"_s
                                                  << u"REVOKE CONNECT ON DATABASE %3 FROM %1"_s << reglas;
        QTest::addRow("dueña de la base") << u"ALTER DATABASE %3 OWNER TO %1"_s
                                          << u"ALTER DATABASE %3 OWNER TO CURRENT_USER"_s << reglas;
        QTest::addRow("nombrada en una política de la planta")
            << u"CREATE POLICY deja_ver ON scada.nomina TO %1 USING (true)"_s
            << u"DROP POLICY deja_ver ON scada.nomina"_s << reglas;
        QTest::addRow("permiso sobre un parámetro") << u"GRANT SET ON PARAMETER work_mem TO %1"_s
                                                   << u"REVOKE SET ON PARAMETER work_mem FROM %1"_s << reglas;
        QTest::addRow("permiso sobre un espacio de tablas") << u"GRANT CREATE ON TABLESPACE pg_default TO %1"_s
                                                           << u"REVOKE CREATE ON TABLESPACE pg_default FROM %1"_s
                                                           << reglas;
        QTest::addRow("correspondencia de usuario")
            << u"CREATE FOREIGN DATA WRAPPER envoltura; CREATE SERVER servidor FOREIGN DATA WRAPPER envoltura; "
               "CREATE USER MAPPING FOR %1 SERVER servidor"_s
            << u"DROP FOREIGN DATA WRAPPER envoltura CASCADE"_s << reglas;
        QTest::addRow("ADMIN sobre su departamento") << u"GRANT %2 TO %1 WITH ADMIN OPTION"_s
                                                    << u"REVOKE ADMIN OPTION FOR %2 FROM %1"_s << reglas;
        QTest::addRow("un rol miembro de ella") << u"CREATE ROLE %4 IN ROLE %1"_s << u"DROP ROLE %4"_s << reglas;
        QTest::addRow("privilegios por defecto que puso")
            << u"ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA taller GRANT SELECT ON TABLES TO PUBLIC"_s
            << u"ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA taller REVOKE SELECT ON TABLES FROM PUBLIC"_s
            << reglas;
        QTest::addRow("privilegios por defecto que recibe")
            << u"ALTER DEFAULT PRIVILEGES FOR ROLE scada_owner IN SCHEMA scada GRANT SELECT ON TABLES TO %1"_s
            << u"ALTER DEFAULT PRIVILEGES FOR ROLE scada_owner IN SCHEMA scada REVOKE SELECT ON TABLES FROM %1"_s
            << reglas;
        for (const char *atributo : {"CREATEROLE", "CREATEDB", "REPLICATION", "BYPASSRLS"}) {
            QTest::addRow("%s", atributo) << u"ALTER ROLE %1 "_s + QString::fromLatin1(atributo)
                                          << u"ALTER ROLE %1 NO"_s + QString::fromLatin1(atributo) << reglas;
        }
    }

    void soloSinDerechosDeMas()
    {
        QFETCH(QString, dar);
        QFETCH(QString, quitar);
        QFETCH(QString, esperado);
        probarExencion(dar, quitar, esperado, {});
    }

    // Nor an account that is a member of anything besides its department's
    // one plain membership: another role whose rights it does not inherit
    // but may take up with SET ROLE, or that it administers, and its own
    // department granted again WITH ADMIN OPTION by another grantor (a row
    // of its own in pg_auth_members since PostgreSQL 16, beside the plain
    // one). %4 is a role of the row's own; `ademas` the roles besides the
    // department the account is then a member of.
    void soloMiembroDeSuDepartamento_data()
    {
        QTest::addColumn<QString>("dar");
        QTest::addColumn<QString>("quitar");
        QTest::addColumn<QString>("ademas");
        QTest::addRow("otro rol, sin heredar") << u"CREATE ROLE %4; GRANT %4 TO %1 WITH INHERIT FALSE"_s
                                               << u"DROP ROLE %4"_s << u"%4"_s;
        QTest::addRow("otro rol, con ADMIN") << u"CREATE ROLE %4; GRANT %4 TO %1 WITH ADMIN OPTION"_s
                                             << u"DROP ROLE %4"_s << u"%4"_s;
        QTest::addRow("su departamento otra vez, con ADMIN, de otro otorgante")
            << u"CREATE ROLE %4; GRANT %2 TO %4 WITH ADMIN OPTION; "
               "GRANT %2 TO %1 WITH ADMIN OPTION GRANTED BY %4"_s
            << u"REVOKE %2 FROM %1 GRANTED BY %4; DROP ROLE %4"_s << QString();
    }

    void soloMiembroDeSuDepartamento()
    {
        QFETCH(QString, dar);
        QFETCH(QString, quitar);
        QFETCH(QString, ademas);
        probarExencion(dar, quitar, textoReglasAbrir(), ademas.isEmpty() ? QStringList() : QStringList{ademas});
    }

    // Code that ran on a connection may have changed its session's search
    // path: a statement that set it, or a trigger calling set_config(...,
    // false) in a transaction that committed. Every transaction the Suite
    // begins sets its own again, every commit sets the session's back, and
    // a RESET or DISCARD ALL comes back to the one the connection opened
    // with. A bare operator then resolves in pg_catalog: none of the
    // department's look-alikes, in public or in the schema named as the
    // login, runs.
    void laRutaNoSeQuedaCambiada_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<bool>("suyo");
        QTest::addColumn<QString>("como");
        for (const QString &quien : {u"administrador"_s, u"capitán"_s}) {
            for (const bool suyo : {false, true}) {
                for (const QString &como : {u"cambiada antes de empezar"_s, u"cambiada en una transacción confirmada"_s,
                                            u"RESET"_s, u"DISCARD ALL"_s}) {
                    QTest::addRow("%s, %s, %s", qPrintable(quien), suyo ? "esquema con su nombre" : "public",
                                  qPrintable(como))
                        << quien << suyo << como;
                }
            }
        }
    }

    void laRutaNoSeQuedaCambiada()
    {
        QFETCH(QString, quien);
        QFETCH(bool, suyo);
        QFETCH(QString, como);
        const QString login = cuenta(quien);
        QVERIFY(conParecidas(login, suyo));
        QSqlDatabase db = m_taller->abrirComo(login);
        const auto cerrar = qScopeGuard([&] { db.close(); });
        QVERIFY(db.isOpen());
        const QString hostil = u"\"$user\", public"_s;
        // =(oid, regclass) and =(oid, regnamespace): pg_catalog answers
        // both only with a conversion, the look-alikes exactly.
        const QString sonda = u"SELECT count(*) FROM pg_class WHERE oid = 'pg_class'::regclass "
                              "AND relnamespace = 'pg_catalog'::regnamespace"_s;
        const QString esquemas = u"SELECT array_to_string(current_schemas(true), ',')"_s;
        QSqlQuery q(db);
        QSqlError error;
        if (como == u"cambiada antes de empezar"_s) {
            QVERIFY(q.exec(u"SET search_path = "_s + hostil));
            QVERIFY2(empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::SoloLeer, &error),
                     qPrintable(error.text()));
            QCOMPARE(valor(db, esquemas).toString(), u"pg_catalog"_s);
            QCOMPARE(valor(db, sonda).toInt(), 1);
            QVERIFY(db.rollback());
            QCOMPARE(m_taller->huellas(), QString());
            return;
        } else if (como == u"cambiada en una transacción confirmada"_s) {
            QVERIFY2(empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &error),
                     qPrintable(error.text()));
            QVERIFY(q.exec(u"SELECT pg_catalog.set_config('search_path', '%1', false)"_s.arg(hostil)));
            QVERIFY2(confirmarTransaccion(db, &error), qPrintable(error.text()));
            QVERIFY(db.isOpen());
        } else {
            QVERIFY(q.exec(u"SET search_path = "_s + hostil));
            QVERIFY(q.exec(como == u"RESET"_s ? u"RESET search_path"_s : como));
        }
        // Outside any transaction.
        QCOMPARE(valor(db, esquemas).toString(), u"pg_catalog"_s);
        QCOMPARE(valor(db, sonda).toInt(), 1);
        QCOMPARE(m_taller->huellas(), QString());
    }

    // Every transaction names its isolation and its access: code that ran on
    // the connection may have changed the defaults.
    void elAislamientoSeNombra_data()
    {
        QTest::addColumn<int>("aislamiento");
        QTest::addColumn<bool>("soloLeer");
        QTest::addColumn<QString>("esperado");
        QTest::addRow("leído confirmado") << int(Aislamiento::LeidoConfirmado) << false << u"read committed off"_s;
        QTest::addRow("leído confirmado, solo leer") << int(Aislamiento::LeidoConfirmado) << true
                                                     << u"read committed on"_s;
        QTest::addRow("lectura repetible, solo leer") << int(Aislamiento::LecturaRepetible) << true
                                                      << u"repeatable read on"_s;
    }

    void elAislamientoSeNombra()
    {
        QFETCH(int, aislamiento);
        QFETCH(bool, soloLeer);
        QFETCH(QString, esperado);
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        const auto cerrar = qScopeGuard([&] { db.close(); });
        QSqlQuery q(db);
        QVERIFY(q.exec(u"SET default_transaction_isolation = '%1'"_s.arg(
            aislamiento == int(Aislamiento::LecturaRepetible) ? u"serializable"_s : u"repeatable read"_s)));
        QVERIFY(q.exec(u"SET default_transaction_read_only = "_s + (soloLeer ? u"off"_s : u"on"_s)));
        QSqlError error;
        QVERIFY2(empezarTransaccion(db, Aislamiento(aislamiento), soloLeer ? Acceso::SoloLeer : Acceso::Escribir,
                                    &error),
                 qPrintable(error.text()));
        QCOMPARE(valor(db, u"SELECT current_setting('transaction_isolation') || ' ' "
                           "|| current_setting('transaction_read_only')"_s)
                     .toString(),
                 esperado);
        QVERIFY(db.rollback());
    }

    // The department's tables are held before they are judged: by the
    // administrator itself, by the captain through the company base.
    void bloqueaLaFamilia_data()
    {
        QTest::addColumn<QString>("cuenta");
        QTest::addRow("administrador") << m_taller->administrador();
        QTest::addRow("capitán") << m_taller->capitan();
    }

    void bloqueaLaFamilia()
    {
        QFETCH(QString, cuenta);
        QSqlDatabase db = m_taller->abrirComo(cuenta);
        QVERIFY(db.transaction());
        QVERIFY(reservarTablas(db, {u"taller.padre"_s}, UsoTablas::Leer).error == textoReglasAbrir());
        QCOMPARE(bloqueos(*m_base, db, u"taller"_s),
                 QStringList({u"hijo ShareUpdateExclusiveLock"_s, u"padre ShareUpdateExclusiveLock"_s}));
        db.rollback();
        // The plant's own tables are never held.
        QVERIFY(db.transaction());
        QVERIFY(reservarTablas(db, {u"scada.nomina"_s}, UsoTablas::Leer).valida());
        QCOMPARE(bloqueos(*m_base, db, u"scada"_s), QStringList());
        db.rollback();
    }

    // What a department adds between the lock and the judgement waits for the
    // transaction to end: judged by the server's own lock table, not a clock.
    void loQueLlegaEsperaAlCommit()
    {
        QSqlDatabase db = m_taller->abrirComo(m_taller->capitan());
        QVERIFY(db.transaction());
        bool hecho = false;
        std::thread departamento;
        bool esperaba = false;
        const Reserva r = reservarTablas(db, {u"taller.limpia"_s}, UsoTablas::Leer, [&](QSqlDatabase) {
            departamento = m_taller->aparteComoDepartamento(
                u"CREATE STATISTICS taller.tarde ON (id + taller.cero(0)) FROM taller.limpia"_s, &hecho);
            esperaba = m_taller->alguienEspera(u"limpia"_s);
        });
        // The lock let go and the thread joined before any check can return.
        db.rollback();
        if (departamento.joinable())
            departamento.join();
        QVERIFY(esperaba);
        QVERIFY2(r.valida(), qPrintable(r.error));
        QVERIFY(hecho);
        // Now there, it refuses the next read.
        QVERIFY(db.transaction());
        QCOMPARE(reservarTablas(db, {u"taller.limpia"_s}, UsoTablas::Leer).error, textoReglasAbrir());
        db.rollback();
        QVERIFY(m_base->ejecutar(u"DROP STATISTICS taller.tarde"_s));
        QCOMPARE(m_taller->huellas(), QString());
    }

    // A child that joins the family between the first look at it and the
    // lock is held as well before the verdict stands: the department cannot
    // then give it code (a statistics object of its own locks only the child)
    // while the read goes on.
    void hijaQueLlegaAntesDelCandado_data()
    {
        QTest::addColumn<QString>("cuenta");
        QTest::addRow("administrador") << m_taller->administrador();
        QTest::addRow("capitán") << m_taller->capitan();
    }

    void hijaQueLlegaAntesDelCandado()
    {
        QFETCH(QString, cuenta);
        QSqlDatabase db = m_taller->abrirComo(cuenta);
        QVERIFY(db.transaction());
        bool llego = false;
        const Reserva r = reservarTablas(db, {u"taller.limpia"_s}, UsoTablas::Leer, {}, [&](QSqlDatabase) {
            llego = m_taller->comoDepartamento(u"CREATE TABLE taller.recien () INHERITS (taller.limpia)"_s);
        });
        const QStringList tomadas = bloqueos(*m_base, db, u"taller"_s);
        db.rollback();
        QVERIFY(m_taller->comoDepartamento(u"DROP TABLE IF EXISTS taller.recien"_s));
        QVERIFY(llego);
        QVERIFY2(r.valida(), qPrintable(r.error));
        QCOMPARE(tomadas, QStringList({u"limpia ShareUpdateExclusiveLock"_s, u"recien ShareUpdateExclusiveLock"_s}));
        QCOMPARE(m_taller->huellas(), QString());
    }

    // Only the Suite's people may have the company base hold a table, and only
    // a department's.
    void laFuncionSoloApartaLoDeUnDepartamento()
    {
        const QString suelto = m_base->crearRol(u"suelto"_s);
        QVERIFY(!suelto.isEmpty());
        QVERIFY(m_base->ejecutar(u"GRANT CONNECT ON DATABASE "_s + citarIdentificador(m_base->nombre()) + u" TO "_s
                                 + suelto));
        QSqlDatabase ajeno = m_taller->abrirComo(suelto);
        QVERIFY(ajeno.isOpen());
        // Refused by the schema's rights or by the function's own check.
        const auto r = BaseEmpresa::consultar(
            ajeno, u"SELECT ulmavera.reservar_tablas(ARRAY['taller.limpia'::regclass::oid])"_s, {});
        QVERIFY(!r.ok);
        QCOMPARE(r.codigo, u"42501"_s);
        QVERIFY(m_base->ejecutar(u"GRANT USAGE ON SCHEMA ulmavera, taller TO "_s + suelto));
        FALLA(ajeno, u"SELECT ulmavera.reservar_tablas(ARRAY['taller.limpia'::regclass::oid])"_s, u"42501"_s,
              u"Esta cuenta no puede apartar tablas"_s);
        QSqlDatabase capitan = m_taller->abrirComo(m_taller->capitan());
        QVERIFY(capitan.transaction());
        const QString oid = valor(capitan, u"SELECT 'scada.nomina'::regclass::oid::text"_s).toString();
        FALLA(capitan, u"SELECT ulmavera.reservar_tablas(ARRAY["_s + oid + u"::oid])"_s, u"42501"_s,
              u"La tabla %1 no se aparta desde aquí"_s.arg(oid));
        capitan.rollback();
    }

    // The company base holds only what the caller reads or adds rows to, or
    // what reading that reaches (a view's tables, a family), and checks all
    // of it before it holds anything: a refusal leaves no lock behind. A
    // collector's role stays refused even where it may add rows, and only
    // tables and partitioned tables are held.
    void laFuncionSoloApartaLoQueSeLee_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QStringList>("pedidas");
        QTest::addColumn<QStringList>("tablas");
        QTest::addColumn<QString>("mensaje");
        // Whether the refusal is the function's own (NE006 to a caller that
        // asks for its own code) or a right the caller lacks (42501).
        QTest::addColumn<bool>("propia");
        const QString noSeAparta = u"La tabla %1 no se aparta desde aquí"_s;
        const QString noLee = u"Tu cuenta no puede leer la tabla %1"_s;
        QTest::addRow("otro departamento, tabla que no lee")
            << u"otro departamento"_s << QStringList{u"taller.secreta"_s} << QStringList{u"taller.secreta"_s}
            << noLee << false;
        QTest::addRow("otro departamento, una que lee y otra que no")
            << u"otro departamento"_s << QStringList{u"taller.compartida"_s}
            << QStringList{u"taller.compartida"_s, u"taller.secreta"_s} << noSeAparta << true;
        QTest::addRow("otro departamento, la que no lee como si la leyera")
            << u"otro departamento"_s << QStringList{u"taller.compartida"_s, u"taller.secreta"_s}
            << QStringList{u"taller.compartida"_s} << noLee << false;
        QTest::addRow("otro departamento, la función de antes")
            << u"otro departamento"_s << QStringList() << QStringList{u"taller.secreta"_s} << noLee << false;
        QTest::addRow("otro departamento, tabla que se le dio")
            << u"otro departamento"_s << QStringList{u"taller.compartida"_s} << QStringList{u"taller.compartida"_s}
            << QString() << false;
        QTest::addRow("capitán, vista de la planta sobre una tabla que no lee")
            << u"capitán"_s << QStringList{u"scada.vista_secreta"_s} << QStringList{u"taller.secreta"_s}
            << QString() << false;
        QTest::addRow("capitán, hijo de la familia que lee")
            << u"capitán"_s << QStringList{u"taller.padre"_s} << QStringList{u"taller.padre"_s, u"taller.hijo"_s}
            << QString() << false;
        QTest::addRow("capitán, una vista no se aparta")
            << u"capitán"_s << QStringList{u"taller.vista"_s} << QStringList{u"taller.vista"_s} << noSeAparta << true;
        QTest::addRow("capitán, una vista materializada no se aparta")
            << u"capitán"_s << QStringList{u"taller.resumen"_s} << QStringList{u"taller.resumen"_s} << noSeAparta << true;
        QTest::addRow("capitán, tabla de la planta")
            << u"capitán"_s << QStringList{u"scada.nomina"_s} << QStringList{u"scada.nomina"_s} << noSeAparta << true;
        // Reached only with the rights of whoever reads it there: the view's
        // owner, a SECURITY DEFINER function's owner.
        QTest::addRow("otro departamento, vista de quien no lee la tabla")
            << u"otro departamento"_s << QStringList{u"scada.vista_sin_lectura"_s}
            << QStringList{u"taller.compartida"_s} << noSeAparta << true;
        QTest::addRow("otro departamento, función atómica de quien no lee la tabla")
            << u"otro departamento"_s << QStringList{u"scada.vista_definidora"_s}
            << QStringList{u"taller.compartida"_s} << noSeAparta << true;
        QTest::addRow("rol de una Pi que agrega en la tabla")
            << u"pi"_s << QStringList{u"taller.secreta"_s} << QStringList{u"taller.secreta"_s}
            << u"Esta cuenta no puede apartar tablas"_s << true;
    }

    void laFuncionSoloApartaLoQueSeLee()
    {
        QFETCH(QString, quien);
        QFETCH(QStringList, pedidas);
        QFETCH(QStringList, tablas);
        QFETCH(QString, mensaje);
        QFETCH(bool, propia);
        QString login = cuenta(quien);
        if (quien == u"pi"_s) {
            login = m_base->crearRol(u"pi_prueba"_s);
            QVERIFY(m_base->ejecutar(u"GRANT USAGE ON SCHEMA ulmavera, taller TO %1; GRANT INSERT ON taller.secreta "
                                     "TO %1; GRANT CONNECT ON DATABASE %2 TO %1"_s.arg(
                                         login, citarIdentificador(m_base->nombre()))));
        }
        QSqlDatabase db = m_taller->abrirComo(login);
        QVERIFY(db.isOpen());
        const auto oids = [&](const QStringList &nombres) {
            QStringList lista;
            for (const QString &n : nombres)
                lista.append(valor(db, u"SELECT ?::regclass::oid::text"_s, {n}).toString());
            return lista;
        };
        const QStringList oidsTablas = oids(tablas);
        // The form an older Suite calls takes its tables as what it reads.
        const QString llamada =
            pedidas.isEmpty()
                ? u"SELECT ulmavera.reservar_tablas('{%1}'::oid[])"_s.arg(oidsTablas.join(u','))
                : u"SELECT ulmavera.reservar_tablas('{%1}'::oid[], '{%2}'::oid[])"_s.arg(oids(pedidas).join(u','),
                                                                                      oidsTablas.join(u','));
        // Asked as the Suite asks (its own refusals with a code of their
        // own), and as an older Suite did: every refusal 42501.
        for (const bool pideCodigo : {true, false}) {
            QVERIFY(db.transaction());
            const auto soltar = qScopeGuard([&] { db.rollback(); });
            if (pideCodigo)
                QVERIFY(BaseEmpresa::consultar(
                            db, u"SELECT pg_catalog.set_config('ulmavera.reserva_propia', 'si', true)"_s)
                            .ok);
            const QString codigo = pideCodigo && propia ? u"NE006"_s : u"42501"_s;
            intentarReserva(db, tablas, llamada, mensaje, codigo);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A refusal comes before any lock is asked for: a table that waits for
    // its lock does not keep the caller, nor those queued behind it, waiting
    // for what is refused anyway.
    void laFuncionRechazaAntesDeEsperar()
    {
        CandadoPrueba candado(m_base->conexion(), m_base->claveSuperusuario(), u"taller.padre"_s, 5000);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        QSqlDatabase db = m_taller->abrirComo(m_taller->capitan());
        QVERIFY(db.transaction());
        const auto soltar = qScopeGuard([&] { db.rollback(); });
        const QString oids = valor(db, u"SELECT 'taller.padre'::regclass::oid || ',' || 'taller.vista'::regclass::oid"_s)
                                 .toString();
        const auto r = BaseEmpresa::consultar(
            db, u"SELECT ulmavera.reservar_tablas('{%1}'::oid[], '{%1}'::oid[])"_s.arg(oids));
        QCOMPARE(r.codigo, u"42501"_s);
        QVERIFY(!candado.cancelo());
    }

    // Two readers of one family that name it in opposite orders both end:
    // each holds it in oid order, so while one waits for the child the
    // other waits for the parent, never each for what the other holds.
    void dosLectoresEnOrdenContrario_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<bool>("funcion");
        QTest::addRow("administrador, la Suite") << u"administrador"_s << false;
        QTest::addRow("capitán, la Suite") << u"capitán"_s << false;
        QTest::addRow("capitán, la función") << u"capitán"_s << true;
    }

    void dosLectoresEnOrdenContrario()
    {
        QFETCH(QString, quien);
        QFETCH(bool, funcion);
        const QString login = cuenta(quien);
        const QString padre = valor(m_base->superusuario(), u"SELECT 'taller.padre'::regclass::oid::text"_s).toString();
        const QString hijo = valor(m_base->superusuario(), u"SELECT 'taller.hijo'::regclass::oid::text"_s).toString();
        QVERIFY(padre.toLongLong() < hijo.toLongLong());
        CandadoPrueba candado(m_base->conexion(), m_base->claveSuperusuario(), u"taller.hijo"_s, 30000);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        const auto lector = [&](const QStringList &nombres, const QStringList &oids, QString *resultado) {
            return std::thread([=, this] {
                QString nombre;
                {
                    QSqlDatabase db = m_taller->abrirComo(login);
                    nombre = db.connectionName();
                    if (!db.transaction()) {
                        *resultado = u"sin transacción"_s;
                        return;
                    }
                    if (funcion) {
                        const auto r = BaseEmpresa::consultar(
                            db, u"SELECT ulmavera.reservar_tablas('{%1}'::oid[], '{%1}'::oid[])"_s.arg(oids.join(u',')));
                        *resultado = r.ok ? QString() : r.codigo;
                    } else {
                        *resultado = reservarTablas(db, nombres, UsoTablas::Leer).error;
                    }
                    db.rollback();
                    db.close();
                }
                QSqlDatabase::removeDatabase(nombre);
            });
        };
        QString primero = u"sin correr"_s, segundo = u"sin correr"_s;
        std::thread uno = lector({u"taller.hijo"_s, u"taller.padre"_s}, {hijo, padre}, &primero);
        const bool esperaUno = esperan(*m_base, {u"hijo"_s, u"padre"_s}, 1);
        std::thread dos = lector({u"taller.padre"_s, u"taller.hijo"_s}, {padre, hijo}, &segundo);
        const bool esperanDos = esperan(*m_base, {u"hijo"_s, u"padre"_s}, 2);
        candado.soltar();
        uno.join();
        dos.join();
        QVERIFY(esperaUno && esperanDos);
        QVERIFY(!candado.cancelo());
        // The child's check calls the department's function: each reader of
        // the Suite refuses it, none gave up for the other.
        const QString esperado = funcion ? QString() : textoReglasAbrir();
        QCOMPARE(primero, esperado);
        QCOMPARE(segundo, esperado);
    }

    // Code that ran once on the connection redefines the judgement under its
    // name to answer "clean": the next reservation refuses without running
    // it, and the one after judges again with the Suite's own statement.
    // The look at the statement's text comes first in the same trip when the
    // connection is free, and first, one statement at a time, while it
    // still streams another result.
    void unJuicioRedefinidoNoPasa_data()
    {
        QTest::addColumn<bool>("guardar");
        QTest::addColumn<bool>("ocupada");
        QTest::addRow("leer") << false << false;
        QTest::addRow("guardar") << true << false;
        QTest::addRow("leer, leyendo otra consulta") << false << true;
        QTest::addRow("guardar, leyendo otra consulta") << true << true;
    }

    void unJuicioRedefinidoNoPasa()
    {
        QFETCH(bool, guardar);
        QFETCH(bool, ocupada);
        const UsoTablas uso = guardar ? UsoTablas::Guardar : UsoTablas::Leer;
        const QString refusal = guardar ? textoReglasGuardar() : textoReglasAbrir();
        const QString nombre = guardar ? u"ulmavera_alcance_guardar"_s : u"ulmavera_alcance_leer"_s;
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        const auto reservar = [&] { return reservarEn(db, u"taller.con_estadistica"_s, uso, ocupada); };
        QCOMPARE(reservar(), refusal);
        // Its rows say "a plant table, judged clean", and it leaves a trace
        // if it runs at all.
        QSqlQuery q(db);
        QVERIFY(q.exec(u"DEALLOCATE "_s + nombre));
        QVERIFY2(q.exec(u"PREPARE %1 (text, boolean) AS SELECT 'taller.con_estadistica'::regclass::oid, 'r'::\"char\", "
                        "'taller.con_estadistica', false, true, true, false, false, false, false, true "
                        "FROM (SELECT pg_try_advisory_lock(118118)) AS huella"_s.arg(nombre)),
                 qPrintable(q.lastError().text()));
        QCOMPARE(reservar(), textoSinRevisar());
        QCOMPARE(m_taller->huellas(), QString());
        QCOMPARE(reservar(), refusal);
        QCOMPARE(reservar(), refusal);
        QCOMPARE(m_taller->huellas(), QString());
    }

    // One session plans the judgement once and keeps running it, and each run
    // still reads the catalogue as it is: what a department adds meanwhile is
    // refused at the next read. A session that lost the statement refuses once
    // and prepares it again.
    void unaSesionPlaneaElJuicioUnaVez()
    {
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        const auto leer = [&] { return leerLimpia(db); };
        for (int i = 0; i < 8; ++i)
            QCOMPARE(leer(), QString());
        // This look is a prepared statement too, and names the judgement's catalogue.
        QVERIFY(valor(db, u"SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE '%pg_rewrite%' "
                          "AND statement NOT LIKE '%pg_prepared_statements%' AND generic_plans > 0"_s)
                    .toInt()
                > 0);
        QVERIFY(m_taller->comoDepartamento(
            u"CREATE STATISTICS taller.entre ON (id + taller.cero(0)) FROM taller.limpia"_s));
        QCOMPARE(leer(), textoReglasAbrir());
        QVERIFY(m_taller->comoDepartamento(u"DROP STATISTICS taller.entre"_s));
        QCOMPARE(leer(), QString());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"DEALLOCATE ALL"_s));
        QCOMPARE(leer(), textoSinRevisar());
        QCOMPARE(leer(), QString());
        QCOMPARE(m_taller->huellas(), QString());
    }

    // The judgement runs on its one plan, and that plan looks the account and
    // each object reached up by key: pg_shdepend, shared by every base of the
    // server, is mostly a few owners' rows, and the planner, seeing that,
    // took any account to own them all and read the whole catalogue on every
    // read (15 ms of a board's 17 on a server of test bases). So it is on a
    // connection still streaming another result, where the statements go one
    // by one.
    void elJuicioBuscaPorLlave_data()
    {
        QTest::addColumn<bool>("ocupada");
        QTest::addRow("libre") << false;
        QTest::addRow("leyendo otra consulta") << true;
    }

    void elJuicioBuscaPorLlave()
    {
        QFETCH(bool, ocupada);
        QVERIFY(m_base->ejecutar(u"ANALYZE pg_catalog.pg_shdepend"_s));
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        const auto leer = [&] { return reservarEn(db, u"taller.limpia"_s, UsoTablas::Leer, ocupada); };
        for (int i = 0; i < 3; ++i)
            QCOMPARE(leer(), QString());
        // Each read judges twice: before the lock, and under it.
        QCOMPARE(valor(db, u"SELECT string_agg(generic_plans || ' y ' || custom_plans, ' ') FROM pg_prepared_statements "
                           "WHERE statement LIKE '%pg_rewrite%' AND statement NOT LIKE '%pg_prepared_statements%'"_s)
                     .toString(),
                 u"6 y 0"_s);
        // The plan the next read runs, under the settings every read sets: the
        // session's, or one made again once a catalogue's statistics change
        // (autovacuum analyses the catalogues of a new base), as here.
        QVERIFY(m_base->ejecutar(u"ANALYZE pg_catalog.pg_class"_s));
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"SET LOCAL plan_cache_mode = force_generic_plan; SET LOCAL enable_seqscan = off"_s));
        QVERIFY2(q.exec(u"EXPLAIN EXECUTE ulmavera_alcance_leer('[\"taller.limpia\"]', true)"_s),
                 qPrintable(q.lastError().text()));
        QStringList leidasEnteras;
        while (q.next()) {
            const QString linea = q.value(0).toString();
            if (linea.contains(u"Seq Scan on "_s))
                leidasEnteras.append(linea.section(u"Seq Scan on "_s, 1).section(u' ', 0, 0));
        }
        db.rollback();
        qInfo() << "leídas enteras:" << leidasEnteras;
        for (const QString &catalogo : {u"pg_shdepend"_s, u"pg_depend"_s, u"pg_class"_s, u"pg_attribute"_s,
                                         u"pg_proc"_s, u"pg_type"_s, u"pg_index"_s, u"pg_rewrite"_s})
            QVERIFY2(!leidasEnteras.contains(catalogo), qPrintable(catalogo));
    }

    // Begun in one trip when the connection is free, one statement at a time
    // while it still streams another result; either way a refused setting is
    // a failure, never a transaction quietly left without its bounds.
    void lecturaAcotadaEnUnViaje_data()
    {
        QTest::addColumn<bool>("ocupada");
        QTest::addColumn<int>("esperaMs");
        QTest::addRow("libre") << false << 1234;
        QTest::addRow("libre, espera que el servidor rechaza") << false << -1;
        QTest::addRow("leyendo otra consulta") << true << 1234;
        QTest::addRow("leyendo otra consulta, espera rechazada") << true << -1;
    }

    void lecturaAcotadaEnUnViaje()
    {
        QFETCH(bool, ocupada);
        QFETCH(int, esperaMs);
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        QSqlQuery larga(db);
        if (ocupada) {
            larga.setForwardOnly(true);
            QVERIFY(larga.exec(u"SELECT generate_series(1, 100000)"_s));
            QVERIFY(larga.next());
        }
        QSqlError error;
        const bool empezada = empezarLecturaAcotada(db, esperaMs, &error);
        larga.finish();
        if (esperaMs < 0) {
            QVERIFY(!empezada);
            QCOMPARE(error.nativeErrorCode(), u"22023"_s);
            // Nothing left open, aborted or not.
            QCOMPARE(valor(db, u"SELECT current_setting('transaction_read_only')"_s).toString(), u"off"_s);
            return;
        }
        QVERIFY2(empezada, qPrintable(error.text()));
        QCOMPARE(valor(db, u"SELECT current_setting('transaction_read_only') || current_setting('row_security') "
                           "|| current_setting('lock_timeout') || current_setting('statement_timeout')"_s)
                     .toString(),
                 u"onoff988ms1234ms"_s);
        QVERIFY(db.rollback());
        // Back to the bound the connection was opened with.
        QCOMPARE(valor(db, u"SELECT current_setting('lock_timeout')"_s).toString(),
                 u"%1s"_s.arg(esperaBloqueoMs(kEsperaSentenciaMs) / 1000));
    }

    // A value written into the statement reads on the server as the same
    // value bound: quotes and backslashes stay text, a time keeps its instant
    // whatever the server's zone and the time's own offset.
    void literalComoValorAtado_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("tipo");
        QTest::addRow("comillas") << QVariant(u"x'); DROP TABLE taller.limpia; --"_s) << u"text"_s;
        QTest::addRow("barra y dólares") << QVariant(u"a\\'b $$ $x$ \\x41"_s) << u"text"_s;
        QTest::addRow("acentos y emoji") << QVariant(u"Año ñandú 🏭"_s) << u"text"_s;
        QTest::addRow("vacío") << QVariant(QString(u""_s)) << u"text"_s;
        QTest::addRow("nulo") << QVariant(QMetaType(QMetaType::QString)) << u"text"_s;
        QTest::addRow("hora con otro desfase")
            << QVariant(QDateTime(QDate(2026, 3, 29), QTime(2, 30, 15, 250), QTimeZone(-5 * 3600)))
            << u"timestamptz"_s;
        QTest::addRow("hora UTC") << QVariant(QDateTime(QDate(2026, 10, 25), QTime(1, 0), QTimeZone::utc()))
                                  << u"timestamptz"_s;
    }

    void literalComoValorAtado()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, tipo);
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"SET TIME ZONE 'Pacific/Chatham'"_s));
        QVERIFY(q.prepare(u"SELECT (%1)::%2 IS NOT DISTINCT FROM (?)::%2, (%1)::%2::text"_s.arg(literalSql(db, valor), tipo)));
        q.addBindValue(valor);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QVERIFY2(q.value(0).toBool(), qPrintable(q.value(1).toString()));
        QCOMPARE(existeTablaSabido(db, u"taller.limpia"_s), std::optional<bool>(true));
    }

    // A reader that comes back to the same tables holds again what it held
    // the last time, however often it comes back, whether it holds them
    // itself or through the company base: the kept plan still serves.
    void planRecordadoUnaYOtraVez_data()
    {
        QTest::addColumn<QString>("cuenta");
        QTest::addRow("administrador") << m_taller->administrador();
        QTest::addRow("capitán") << m_taller->capitan();
    }

    void planRecordadoUnaYOtraVez()
    {
        QFETCH(QString, cuenta);
        QSqlDatabase db = m_taller->abrirComo(cuenta);
        PlanRecordado recordado{{u"taller.limpia"_s}, {}};
        for (int vez = 1; vez <= 4; ++vez) {
            QVERIFY(db.transaction());
            const Reserva r = reservarTablasRecordadas(db, UsoTablas::Leer, &recordado);
            db.rollback();
            QVERIFY2(r.valida(), qPrintable(u"vez %1: %2 (%3)"_s.arg(vez).arg(r.error, r.codigo)));
            QCOMPARE(recordado.plan.bloquear, QStringList{u"taller.limpia"_s});
        }
    }

    // A REPEATABLE READ reader plans before its transaction and locks first
    // thing in it; a family that grew in between makes it start again.
    void lecturaDeUnaSolaFoto()
    {
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        PlanReserva plan = planearReserva(db, {u"taller.limpia"_s});
        QVERIFY(plan.error.isEmpty());
        QVERIFY(plan.directo);
        QCOMPARE(plan.bloquear, QStringList({u"taller.limpia"_s}));
        QVERIFY(m_taller->comoDepartamento(u"CREATE TABLE taller.limpia_hija () INHERITS (taller.limpia)"_s));
        QSqlQuery q(db);
        QVERIFY(q.exec(u"BEGIN ISOLATION LEVEL REPEATABLE READ"_s));
        QVERIFY(bloquearPlan(db, plan).valida());
        QCOMPARE(juzgarReserva(db, {u"taller.limpia"_s}, UsoTablas::Leer, plan).codigo, kReintentarReserva);
        QVERIFY(q.exec(u"ROLLBACK"_s));
        plan = planearReserva(db, {u"taller.limpia"_s});
        QVERIFY(q.exec(u"BEGIN ISOLATION LEVEL REPEATABLE READ"_s));
        QVERIFY(bloquearPlan(db, plan).valida());
        QVERIFY(juzgarReserva(db, {u"taller.limpia"_s}, UsoTablas::Leer, plan).valida());
        QVERIFY(q.exec(u"ROLLBACK"_s));
        QVERIFY(m_taller->comoDepartamento(u"DROP TABLE taller.limpia_hija"_s));
        // A captain cannot hold them before its snapshot.
        QSqlDatabase capitan = m_taller->abrirComo(m_taller->capitan());
        QVERIFY(!planearReserva(capitan, {u"taller.limpia"_s}).directo);
    }
};

QTEST_GUILESS_MAIN(PruebaReservarTablas)
#include "PruebaReservarTablas.moc"
