#include "ConsultasPrueba.h"
#include "TallerHostil.h"
#include "guardasSql.h"

#include <QSqlError>
#include <QTimeZone>
#include <QSqlQuery>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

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

// Modes held now by the backend of that connection on relations of that schema.
QStringList bloqueos(BaseDePrueba &base, QSqlDatabase db, const QString &esquema)
{
    const int pid = valor(db, u"SELECT pg_backend_pid()"_s).toInt();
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

}  // namespace

class PruebaReservarTablas : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<TallerHostil> m_taller;
    QString m_miembro;

private slots:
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
    }

    // Judged with the lock held, and nothing of the department's ran while the
    // guard looked; what passed is then planned without running anything.
    void juicio()
    {
        QFETCH(QString, cuenta);
        QFETCH(QString, tabla);
        QFETCH(bool, guardar);
        QFETCH(QString, esperado);
        const QString login = cuenta == u"administrador"_s ? m_taller->administrador()
                              : cuenta == u"capitán"_s     ? m_taller->capitan()
                                                           : m_miembro;
        QSqlDatabase db = m_taller->abrirComo(login);
        QVERIFY(db.isOpen());
        QVERIFY(db.transaction());
        const Reserva r = reservarTablas(db, {tabla}, guardar ? UsoTablas::Guardar : UsoTablas::Leer);
        QCOMPARE(r.error, esperado);
        if (r.valida() && cuenta != u"miembro"_s) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(u"SELECT * FROM "_s + tabla + u" WHERE id > 0"_s), qPrintable(q.lastError().text()));
        }
        db.rollback();
        QCOMPARE(m_taller->huellas(), QString());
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

    // One session plans the judgement once and keeps running it, and each run
    // still reads the catalogue as it is: what a department adds meanwhile is
    // refused at the next read. A session that lost the statement refuses once
    // and prepares it again.
    void unaSesionPlaneaElJuicioUnaVez()
    {
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        const auto leer = [&] {
            if (!db.transaction())
                return u"sin transacción"_s;
            const QString error = reservarTablas(db, {u"taller.limpia"_s}, UsoTablas::Leer).error;
            db.rollback();
            return error;
        };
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
                 u"onoff1234ms1234ms"_s);
        QVERIFY(db.rollback());
        // Back to the bound the connection was opened with.
        QCOMPARE(valor(db, u"SELECT current_setting('lock_timeout')"_s).toString(),
                 u"%1s"_s.arg(kEsperaSentenciaMs / 1000));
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
        QVERIFY(existeTabla(db, u"taller.limpia"_s));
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
