// Adding a foreign key makes PostgreSQL plan a check over both tables, as
// scada_owner, which holds every department's role. A department that hung a
// folding function on its table (a statistics object here) must not get it
// run there: the editor holds both tables, judges them, and refuses; what it
// adds between the hold and the judgement waits for the editor to end.
#include "ConsultasPrueba.h"
#include "TallerHostil.h"
#include "estructura/EditorEstructura.h"

#include <QtTest>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString kTablas = uR"(
    CREATE TABLE taller.trampa (id int PRIMARY KEY, ref int);
    INSERT INTO taller.trampa VALUES (1, 1);
    CREATE STATISTICS taller.trampa_est ON (id + taller.cero(0)) FROM taller.trampa;
    CREATE TABLE taller.sana (id int PRIMARY KEY, nombre text CHECK (nombre <> ''));
    CREATE INDEX ON taller.sana (lower(nombre));
    INSERT INTO taller.sana VALUES (1, 'uno')
)"_s;

const QString kDeLaPlanta = uR"(
    CREATE TABLE scada.plantilla (id int PRIMARY KEY, a_trampa int, a_sana int, a_tarde int);
    INSERT INTO scada.plantilla VALUES (1, 1, 1, 1);
    ALTER TABLE scada.plantilla OWNER TO scada_owner
)"_s;

const QString kLlaves = u"SELECT coalesce(string_agg(conname, ',' ORDER BY conname), '') FROM pg_constraint "
                        "WHERE contype = 'f' AND (connamespace = 'taller'::regnamespace "
                        "OR conrelid = 'scada.plantilla'::regclass)"_s;

}  // namespace

class PruebaEditorCodigoAjeno : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<TallerHostil> m_taller;

    std::unique_ptr<EditorEstructura> editor()
    {
        ConexionBd conexion = m_base->conexion();
        conexion.usuario = m_taller->administrador();
        auto e = std::make_unique<EditorEstructura>(conexion);
        const QString clave = m_base->claveRoles();
        e->contrasenaAdmin = [clave] { return clave; };
        return e;
    }

private slots:
    void initTestCase()
    {
        m_base = std::make_unique<BaseDePrueba>();
        QVERIFY2(m_base->valida(), qPrintable(m_base->error()));
        m_taller = std::make_unique<TallerHostil>(*m_base);
        PREPARAR(*m_taller);
        QVERIFY(m_taller->comoDepartamento(kTablas));
        QVERIFY(m_base->ejecutar(kDeLaPlanta));
        QVERIFY(m_taller->olvidarHuellas());
        QCOMPARE(m_taller->huellas(), QString());
    }

    // Either way round, the trapped table is refused and nothing of it runs;
    // a table with only the plant's functions on it is connected.
    void llaveHaciaYDesdeLaTrampa_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("conecta");
        QTest::newRow("de la planta a la trampa") << u"scada.plantilla"_s << u"a_trampa"_s << u"taller.trampa"_s
                                                  << false;
        QTest::newRow("de la trampa a la planta") << u"taller.trampa"_s << u"ref"_s << u"scada.plantilla"_s << false;
        QTest::newRow("de la planta a una sana") << u"scada.plantilla"_s << u"a_sana"_s << u"taller.sana"_s << true;
    }

    void llaveHaciaYDesdeLaTrampa()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        QFETCH(QString, destino);
        QFETCH(bool, conecta);
        const QString antes = valor(m_base->superusuario(), kLlaves).toString();
        auto e = editor();
        const bool conectada = e->conectar(tabla, columna, destino, u"id"_s);
        QCOMPARE(m_taller->huellas(), QString());
        QCOMPARE(conectada, conecta);
        if (conecta) {
            QVERIFY(valor(m_base->superusuario(), kLlaves).toString() != antes);
        } else {
            QVERIFY2(e->mensaje().contains(u"Por seguridad"_s), qPrintable(e->mensaje()));
            QCOMPARE(valor(m_base->superusuario(), kLlaves).toString(), antes);
        }
    }

    // A statistics object the department adds once the editor holds the table
    // waits for the editor's transaction: seen in the server's lock table.
    void loQueLlegaEsperaAlEditor()
    {
        auto e = editor();
        bool hecho = false;
        bool esperaba = false;
        std::thread departamento;
        e->trasBloquear = [&](QSqlDatabase) {
            departamento = m_taller->aparteComoDepartamento(
                u"CREATE STATISTICS taller.tarde ON (id + taller.cero(0)) FROM taller.sana"_s, &hecho);
            esperaba = m_taller->alguienEspera(u"sana"_s);
        };
        // Joined before any check can return: the thread must not outlive the test.
        const bool conectada = e->conectar(u"scada.plantilla"_s, u"a_tarde"_s, u"taller.sana"_s, u"id"_s);
        if (departamento.joinable())
            departamento.join();
        QVERIFY2(conectada, qPrintable(e->mensaje()));
        QVERIFY(esperaba);
        QVERIFY(hecho);
        QCOMPARE(m_taller->huellas(), QString());
        // Now there, the next key to that table is refused.
        auto otro = editor();
        QVERIFY(otro->desconectar(u"scada.plantilla"_s, u"a_tarde"_s, true));
        QVERIFY(!otro->conectar(u"scada.plantilla"_s, u"a_tarde"_s, u"taller.sana"_s, u"id"_s));
        QCOMPARE(m_taller->huellas(), QString());
    }
};

QTEST_GUILESS_MAIN(PruebaEditorCodigoAjeno)
#include "PruebaEditorCodigoAjeno.moc"
