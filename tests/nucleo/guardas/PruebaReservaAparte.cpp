// A read's hold on a second connection of its account: the reading
// connection begins its transaction and takes its tables in ACCESS SHARE
// NOWAIT while the other one holds them, before any snapshot, and a NOWAIT
// refused behind a department's waiting ALTER lets everything go at once; a
// member of the family dropped after the plan is planned again.
#include "ConsultasPrueba.h"
#include "TallerHostil.h"
#include "guardasSql.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString kTabla = u"taller.cola"_s;

// What the server says of one session: whether it holds `modo` on the table,
// granted, and its state and snapshot.
struct Sesion
{
    bool tiene = false;
    QString estado;
    bool conFoto = false;
};

Sesion verSesion(QSqlDatabase admin, int pid, const QString &modo)
{
    Sesion s;
    s.tiene = valor(admin,
                    u"SELECT EXISTS (SELECT FROM pg_locks WHERE pid = ? AND relation = 'taller.cola'::regclass "
                    "AND mode = ? AND granted)"_s,
                    {pid, modo})
                  .toBool();
    QSqlQuery q(admin);
    q.prepare(u"SELECT state, backend_xmin IS NOT NULL FROM pg_stat_activity WHERE pid = ?"_s);
    q.addBindValue(pid);
    if (q.exec() && q.next()) {
        s.estado = q.value(0).toString();
        s.conFoto = q.value(1).toBool();
    }
    return s;
}

// The session that holds the table in SHARE UPDATE EXCLUSIVE, other than
// `lectora`; 0 when none does.
int quienRetiene(QSqlDatabase admin)
{
    return valor(admin,
                 u"SELECT coalesce(max(pid), 0) FROM pg_locks WHERE relation = 'taller.cola'::regclass "
                 "AND mode = 'ShareUpdateExclusiveLock' AND granted"_s)
        .toInt();
}

int pidDe(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(u"SELECT pg_catalog.pg_backend_pid()"_s) && q.next() ? q.value(0).toInt() : 0;
}

}  // namespace

class PruebaReservaAparte : public QObject
{
    Q_OBJECT

    BaseDePrueba m_base{u"reserva_aparte"_s};
    std::unique_ptr<TallerHostil> m_taller;

private Q_SLOTS:
    void initTestCase()
    {
        REQUIERE_BASE(m_base);
        m_taller = std::make_unique<TallerHostil>(m_base);
        QString error;
        QVERIFY2(m_taller->preparar(&error), qPrintable(error));
        QVERIFY(m_taller->comoDepartamento(u"CREATE TABLE taller.cola (id int PRIMARY KEY); "
                                           "INSERT INTO taller.cola VALUES (1), (2); "
                                           "GRANT SELECT ON taller.cola TO ulmavera_administrador"_s));
    }

    void cleanupTestCase() { m_taller.reset(); }

    // Held: the reading session has the table in ACCESS SHARE and no
    // snapshot yet, the second one holds it against every structure change;
    // let go, only the reading one keeps it, and reads.
    void retieneAntesDeLaFoto()
    {
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        QVERIFY(db.isOpen());
        const int lectora = pidDe(db);
        QVERIFY(lectora > 0);
        PlanReserva plan = planearReserva(db, {kTabla});
        QVERIFY2(plan.error.isEmpty() && !plan.bloquear.isEmpty(), qPrintable(plan.error));

        std::unique_ptr<SostenAparte> sosten =
            reservarAparte(db, {kTabla}, &plan, 2000, Aislamiento::LecturaRepetible, {});
        QVERIFY(sosten);
        QSqlDatabase admin = m_base.superusuario();
        const Sesion leyendo = verSesion(admin, lectora, u"AccessShareLock"_s);
        QVERIFY(leyendo.tiene);
        QCOMPARE(leyendo.estado, u"idle in transaction"_s);
        QVERIFY(!leyendo.conFoto);
        const int aparte = quienRetiene(admin);
        QVERIFY(aparte > 0 && aparte != lectora);

        sosten->soltar();
        QCOMPARE(quienRetiene(admin), 0);
        QVERIFY(verSesion(admin, lectora, u"AccessShareLock"_s).tiene);
        QCOMPARE(valor(db, u"SELECT count(*) FROM taller.cola"_s).toInt(), 2);
        db.rollback();
    }

    // The department's ALTER queues behind the hold before the reading
    // session asks for the table: that session must not queue behind the
    // ALTER, which waits for the hold, which waits for the reader, a
    // deadlock the server cannot see. Its NOWAIT is refused, nothing stays
    // open on either connection, and the ALTER goes through at once.
    void alterEnColaNoInterbloquea()
    {
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        QVERIFY(db.isOpen());
        const int lectora = pidDe(db);
        PlanReserva plan = planearReserva(db, {kTabla});
        QVERIFY2(plan.error.isEmpty() && !plan.bloquear.isEmpty(), qPrintable(plan.error));

        // The department waits for the hold and then alters the table; the
        // reading session's trip pauses a second before its NOWAIT, standing
        // for a reader slow to be served, so that the ALTER is queued by then.
        bool hecho = false;
        std::thread alter = m_taller->aparteComoDepartamento(
            u"DO $$ BEGIN FOR i IN 1..3000 LOOP EXIT WHEN EXISTS (SELECT FROM pg_catalog.pg_locks "
            "WHERE relation OPERATOR(pg_catalog.=) 'taller.cola'::pg_catalog.regclass "
            "AND mode OPERATOR(pg_catalog.=) 'ShareUpdateExclusiveLock' AND granted); "
            "PERFORM pg_catalog.pg_sleep(0.01); END LOOP; ALTER TABLE taller.cola ADD COLUMN otra int; END $$"_s,
            &hecho);
        QElapsedTimer reloj;
        reloj.start();
        std::unique_ptr<SostenAparte> sosten = reservarAparte(db, {kTabla}, &plan, 2000, Aislamiento::LeidoConfirmado,
                                                              {u"SELECT pg_catalog.pg_sleep(1)"_s});
        const qint64 rechazado = reloj.elapsed();
        const bool reservada = bool(sosten);
        sosten.reset();
        alter.join();
        QVERIFY(!reservada);
        QVERIFY2(rechazado < 3000, qPrintable(QString::number(rechazado)));
        QVERIFY(hecho);
        QCOMPARE(verSesion(m_base.superusuario(), lectora, u"AccessShareLock"_s).estado, u"idle"_s);
        QCOMPARE(quienRetiene(m_base.superusuario()), 0);
        QVERIFY(m_taller->comoDepartamento(u"ALTER TABLE taller.cola DROP COLUMN otra"_s));
    }

    // A member of the family the plan found is dropped before the hold is
    // taken: the hold plans again and holds what is there now, rather than
    // refuse the read for a relation that no longer matters.
    void miembroQuitadoTrasElPlan_data()
    {
        QTest::addColumn<QString>("crear");
        QTest::addColumn<QString>("padre");
        QTest::addColumn<QString>("quitar");
        QTest::addColumn<QString>("miembro");
        QTest::addRow("hija")
            << u"CREATE TABLE taller.madre (id int); CREATE TABLE taller.hija () INHERITS (taller.madre); "
               "INSERT INTO taller.madre VALUES (1); INSERT INTO taller.hija VALUES (2); "
               "GRANT SELECT ON taller.madre, taller.hija TO ulmavera_administrador"_s
            << u"taller.madre"_s << u"DROP TABLE taller.hija"_s << u"hija"_s;
        QTest::addRow("partición")
            << u"CREATE TABLE taller.madre (id int) PARTITION BY RANGE (id); "
               "CREATE TABLE taller.tramo PARTITION OF taller.madre FOR VALUES FROM (0) TO (10); "
               "CREATE TABLE taller.otro PARTITION OF taller.madre FOR VALUES FROM (10) TO (20); "
               "INSERT INTO taller.madre VALUES (1), (12); "
               "GRANT SELECT ON taller.madre, taller.tramo, taller.otro TO ulmavera_administrador"_s
            << u"taller.madre"_s << u"ALTER TABLE taller.madre DETACH PARTITION taller.otro; DROP TABLE taller.otro"_s
            << u"otro"_s;
    }

    void miembroQuitadoTrasElPlan()
    {
        QFETCH(QString, crear);
        QFETCH(QString, padre);
        QFETCH(QString, quitar);
        QFETCH(QString, miembro);
        QVERIFY(m_taller->comoDepartamento(u"DROP TABLE IF EXISTS taller.madre CASCADE; "_s + crear));
        QSqlDatabase db = m_taller->abrirComo(m_taller->administrador());
        QVERIFY(db.isOpen());
        PlanReserva plan = planearReserva(db, {padre});
        QVERIFY2(plan.error.isEmpty() && plan.directo, qPrintable(plan.error));
        QVERIFY(plan.bloquear.join(u' ').contains(miembro));

        QVERIFY(m_taller->comoDepartamento(quitar));
        Reserva rechazo;
        std::unique_ptr<SostenAparte> sosten =
            reservarAparte(db, {padre}, &plan, 2000, Aislamiento::LecturaRepetible, {}, &rechazo);
        QVERIFY2(sosten, qPrintable(rechazo.codigo + u' ' + rechazo.error));
        QVERIFY(rechazo.valida());
        QVERIFY(!plan.bloquear.join(u' ').contains(miembro));
        sosten->soltar();
        QCOMPARE(valor(db, u"SELECT count(*) FROM "_s + padre).toInt(), 1);
        db.rollback();
        QVERIFY(m_taller->comoDepartamento(u"DROP TABLE taller.madre CASCADE"_s));
    }
};

QTEST_GUILESS_MAIN(PruebaReservaAparte)
#include "PruebaReservaAparte.moc"
