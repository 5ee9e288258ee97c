// Every road that reads a department's table with an account that does not
// act for it (the administrator, a captain who may change the table), raced by
// the department: a change begun before the read, that puts the department's
// code where the planner computes it, and committed only once the reader waits
// for the table's lock, as the department sees it in pg_locks. Each road must
// judge the table as the commit left it, so refuse it, and plan nothing before:
// the department's code never runs. A repeatable read whose snapshot came
// before its lock judges the catalogue as it was; a road that reads without
// its lock plans what was committed meanwhile.
#include "BaseEmpresa.h"
#include "CancelacionSentencia.h"
#include "ConsultasPrueba.h"
#include "TallerHostil.h"
#include "abrirYEsperar.h"
#include "dashboards/LectorIncremental.h"
#include "guardasSql.h"
#include "hoja/ModeloHoja.h"
#include "hoja/correrExportacion.h"
#include "hoja/correrLectura.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The raced table, with a time column so that a dashboard's period puts a
// condition on its rows (the planner then reads the checks of its children),
// and a table whose key's choices read it.
const QString kTabla = uR"(
    DROP TABLE IF EXISTS taller.usa_t, taller.t CASCADE;
    CREATE TABLE taller.t (id int PRIMARY KEY, ts timestamptz);
    INSERT INTO taller.t VALUES (1, '2026-03-02 06:00+00'), (2, '2026-03-02 09:00+00');
    CREATE TABLE taller.usa_t (id int PRIMARY KEY, t int REFERENCES taller.t);
    INSERT INTO taller.usa_t VALUES (1, 1);
    GRANT SELECT, INSERT, UPDATE, DELETE ON taller.t, taller.usa_t TO ulmavera_administrador, ulmavera_capitan
)"_s;

// The plant's view over the plant's BEGIN ATOMIC function that reads the raced
// table: the planner folds the function's body into the view, so a read of
// the view plans taller.t, which must be held and judged as a read of it.
const QString kVistaAtomica = uR"(
    DROP VIEW IF EXISTS scada.vista_t;
    DROP FUNCTION IF EXISTS scada.lista_t();
    CREATE FUNCTION scada.lista_t() RETURNS TABLE (id int, ts timestamptz) LANGUAGE sql STABLE
    BEGIN ATOMIC SELECT id, ts FROM taller.t; END;
    ALTER FUNCTION scada.lista_t() OWNER TO scada_owner;
    CREATE VIEW scada.vista_t AS SELECT id, ts FROM scada.lista_t();
    ALTER VIEW scada.vista_t OWNER TO scada_owner;
    GRANT USAGE ON SCHEMA scada TO ulmavera_capitan;
    GRANT SELECT ON scada.vista_t TO ulmavera_administrador, ulmavera_capitan
)"_s;

const QString kEstadistica = u"CREATE STATISTICS taller.e ON (id + taller.cero(0)) FROM taller.t"_s;
const QString kHija = u"CREATE TABLE taller.hija (CHECK (id > taller.cero(0))) INHERITS (taller.t)"_s;

// The department on a connection and a thread of its own: it holds taller.t
// whole (and `tambien` in SHARE UPDATE EXCLUSIVE, as any writer of a table's
// structure does), makes its change, and commits once some session waits for
// taller.t, or after half a minute. Holding the table whole makes a road that
// skipped its own lock wait at its read, which then plans what was committed.
class Carrera
{
public:
    Carrera(BaseDePrueba &base, const QString &rol, const QString &cambio, const QStringList &tambien)
    {
        const ConexionBd datos = base.conexion();
        const QString clave = base.claveSuperusuario();
        m_hilo = std::thread([this, datos, clave, rol, cambio, tambien] {
            const QString nombre = u"carrera_"_s + QUuid::createUuid().toString(QUuid::Id128);
            if (datos.abrir(nombre, nullptr, clave)) {
                QSqlQuery q(QSqlDatabase::database(nombre, false));
                bool bien = q.exec(u"BEGIN"_s) && q.exec(u"SET LOCAL ROLE "_s + citarIdentificador(rol));
                for (const QString &otra : tambien)
                    bien = bien && q.exec(u"LOCK TABLE "_s + otra + u" IN SHARE UPDATE EXCLUSIVE MODE"_s);
                bien = bien && q.exec(u"LOCK TABLE taller.t IN ACCESS EXCLUSIVE MODE"_s) && q.exec(cambio);
                m_listo = bien ? 1 : -1;
                const QDeadlineTimer plazo(30000);
                while (bien && !plazo.hasExpired()) {
                    if (q.exec(u"SELECT EXISTS (SELECT FROM pg_locks "
                               "WHERE database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                               "AND NOT granted "
                               "AND relation = 'taller.t'::regclass)"_s)
                        && q.next() && q.value(0).toBool()) {
                        m_vioEspera = true;
                        break;
                    }
                    QThread::msleep(10);
                }
                q.finish();
                if (!bien || !q.exec(u"COMMIT"_s))
                    q.exec(u"ROLLBACK"_s);
            } else {
                m_listo = -1;
            }
            QSqlDatabase::removeDatabase(nombre);
        });
    }
    ~Carrera() { terminar(); }

    // Whether the department holds the table with its change made, once it has
    // got that far or given up.
    bool empezada()
    {
        const QDeadlineTimer plazo(30000);
        while (m_listo == 0 && !plazo.hasExpired())
            QThread::msleep(5);
        return m_listo == 1;
    }
    // Joined: whether the department saw the reader wait before it committed.
    bool terminar()
    {
        if (m_hilo.joinable())
            m_hilo.join();
        return m_vioEspera;
    }

private:
    std::thread m_hilo;
    std::atomic<int> m_listo{0};
    std::atomic<bool> m_vioEspera{false};
};

tablero::Periodo siempre()
{
    return tablero::Periodo{tablero::TipoPeriodo::ultimas, {}, {}, 1000000};
}

}  // namespace

class PruebaLecturaTrasCandado : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<TallerHostil> m_taller;
    QTemporaryDir m_dir;
    int m_ajenas = 0;

    QString cuenta(const QString &quien) const
    {
        return quien == u"administrador" ? m_taller->administrador() : m_taller->capitan();
    }

    std::unique_ptr<ModeloHoja> hoja(const QString &quien, const QString &login = {})
    {
        ConexionBd conexion = m_base->conexion();
        conexion.usuario = login.isEmpty() ? cuenta(quien) : login;
        const QString clave = m_base->claveRoles();
        auto h = std::make_unique<ModeloHoja>(conexion, QString());
        h->contrasenaLocal = [clave] { return clave; };
        (quien == u"administrador" ? h->contrasenaAdmin : h->contrasenaDepartamento) = [clave] { return clave; };
        return h;
    }

    // The dashboards' reader of that one snapshot; `tablas` as a dashboard
    // names them. The refusal of the first, or empty when it was read.
    QString leerTablero(QSqlDatabase db, const QStringList &tablas)
    {
        LectorIncremental lector(100000, 600000, 30000);
        QHash<QString, tablero::Periodo> plan;
        for (const QString &t : tablas)
            plan.insert(t, siempre());
        lector.fijarPlan(plan);
        tablero::Foto foto;
        QString error;
        if (!lector.leer(db, tablas, false, &foto, &error))
            return u"lectura fallida: "_s + error;
        const QString primera = tablas.value(0);
        return foto.tablas.contains(primera) ? QString() : foto.errores.value(primera, u"sin error"_s);
    }

    QString exportar(QSqlDatabase db)
    {
        ConsultaExportar consulta;
        consulta.tabla = u"\"taller\".\"t\""_s;
        consulta.sql = u"SELECT id FROM \"taller\".\"t\" WHERE id > ? ORDER BY id"_s;
        consulta.sqlConteo = u"SELECT count(*) FROM \"taller\".\"t\" WHERE id > ?"_s;
        consulta.valores = {0};
        consulta.columnas = {{u"id"_s, u"entero"_s}};
        CancelacionSentencia cancelacion;
        const ResultadoExportacion r = correrExportacion(db, consulta, m_dir.filePath(u"t.csv"_s), u"csv"_s, 0xFFFFF,
                                                         cancelacion, {});
        return r.estado == Listo ? QString() : r.mensaje;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_base = std::make_unique<BaseDePrueba>();
        QVERIFY2(m_base->valida(), qPrintable(m_base->error()));
        m_taller = std::make_unique<TallerHostil>(*m_base);
        PREPARAR(*m_taller);
    }

    void init()
    {
        QVERIFY(m_taller->comoDepartamento(kTabla));
        QVERIFY(m_base->ejecutar(kVistaAtomica));
        QVERIFY(m_base->ejecutar(u"REVOKE SELECT ON scada.nomina FROM "_s
                                 + citarIdentificador(m_taller->departamento())));
        QVERIFY(m_taller->olvidarHuellas());
        QCOMPARE(m_taller->huellas(), QString());
    }

    void carreraConElDepartamento_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("cambio");
        const QStringList caminos{u"tablero"_s,          u"tablero, una a una"_s, u"exportación"_s,
                                  u"hoja, abrir"_s,      u"hoja, recargar"_s,     u"hoja, filtro"_s,
                                  u"hoja, opciones de una llave"_s, u"hoja, aislamiento cambiado"_s};
        for (const QString &camino : caminos) {
            for (const QString &quien : {u"administrador"_s, u"capitán"_s}) {
                QTest::addRow("%s, %s, estadística", qPrintable(camino), qPrintable(quien))
                    << camino << quien << kEstadistica;
                QTest::addRow("%s, %s, hija", qPrintable(camino), qPrintable(quien)) << camino << quien << kHija;
            }
        }
        // Through the plant's view, whose function reads the table.
        for (const QString &quien : {u"administrador"_s, u"capitán"_s}) {
            QTest::addRow("tablero, vista de la planta, %s, estadística", qPrintable(quien))
                << u"tablero, vista de la planta"_s << quien << kEstadistica;
        }
        // A captain who may only read the table holds it through the company
        // base, which no snapshot may precede: the dashboards and the export
        // read it in READ COMMITTED, held and judged right before the read.
        for (const QString &camino : {u"tablero"_s, u"exportación"_s}) {
            for (const QString &cambio : {kEstadistica, kHija}) {
                QTest::addRow("%s, capitán que solo lee, %s", qPrintable(camino),
                              cambio == kHija ? "hija" : "estadística")
                    << camino << u"capitán que solo lee"_s << cambio;
            }
        }
    }

    void carreraConElDepartamento()
    {
        QFETCH(QString, camino);
        QFETCH(QString, quien);
        QFETCH(QString, cambio);
        if (quien == u"capitán que solo lee"_s)
            QVERIFY(m_base->ejecutar(u"REVOKE INSERT, UPDATE, DELETE ON taller.t FROM ulmavera_capitan"_s));
        // What each road says of taller.t: its refusal, or empty when read.
        QString resultado;
        bool vio = false;
        if (camino.startsWith(u"tablero"_s)) {
            const ConexionPasajera conexion(m_taller->abrirComo(cuenta(quien)).connectionName());
            QSqlDatabase db = QSqlDatabase::database(conexion.nombre(), false);
            QVERIFY(db.isOpen());
            // One at a time: the snapshot of both tables first waits for a
            // table the department holds apart, gives up, and holds each on
            // its own; taller.t first.
            const bool unaAUna = camino == u"tablero, una a una"_s;
            const QString tabla = camino == u"tablero, vista de la planta"_s ? u"scada.vista_t"_s : u"taller.t"_s;
            Carrera carrera(*m_base, m_taller->departamento(), cambio,
                            unaAUna ? QStringList{u"taller.limpia"_s} : QStringList{});
            QVERIFY(carrera.empezada());
            resultado = leerTablero(db, unaAUna ? QStringList{tabla, u"taller.limpia"_s} : QStringList{tabla});
            vio = carrera.terminar();
            QCOMPARE(m_taller->huellas(), QString());
        } else if (camino == u"exportación"_s) {
            const ConexionPasajera conexion(m_taller->abrirComo(cuenta(quien)).connectionName());
            QSqlDatabase db = QSqlDatabase::database(conexion.nombre(), false);
            QVERIFY(db.isOpen());
            Carrera carrera(*m_base, m_taller->departamento(), cambio, {});
            QVERIFY(carrera.empezada());
            resultado = exportar(db);
            vio = carrera.terminar();
            QCOMPARE(m_taller->huellas(), QString());
        } else if (camino == u"hoja, aislamiento cambiado"_s) {
            // Code that ran once on the sheet's connection made REPEATABLE
            // READ its default: the read still takes no snapshot before its
            // lock, and judges the table as the commit left it.
            const ConexionPasajera conexion(m_taller->abrirComo(cuenta(quien)).connectionName());
            QSqlDatabase db = QSqlDatabase::database(conexion.nombre(), false);
            QVERIFY(db.isOpen());
            QSqlQuery q(db);
            QVERIFY(q.exec(u"SET default_transaction_isolation = 'repeatable read'"_s));
            Carrera carrera(*m_base, m_taller->departamento(), cambio, {});
            QVERIFY(carrera.empezada());
            QString error;
            const bool leida = empezarLecturaHoja(db, u"\"taller\".\"t\""_s, false, &error, kEsperaSentenciaMs);
            if (leida)
                QVERIFY(q.exec(u"SELECT id FROM taller.t WHERE id > 0"_s));
            db.rollback();
            vio = carrera.terminar();
            QCOMPARE(m_taller->huellas(), QString());
            resultado = leida ? QString() : error;
        } else {
            auto h = hoja(quien);
            const bool opciones = camino == u"hoja, opciones de una llave"_s;
            const bool abrir = camino == u"hoja, abrir"_s || opciones;
            if (!abrir)
                QVERIFY2(abrirYEsperar(h, u"taller.t"_s), qPrintable(h->mensaje()));
            Carrera carrera(*m_base, m_taller->departamento(), cambio, {});
            QVERIFY(carrera.empezada());
            bool leida = false;
            if (abrir)
                leida = abrirYEsperar(h, opciones ? u"taller.usa_t"_s : u"taller.t"_s);
            else if (camino == u"hoja, recargar"_s)
                leida = recargarYEsperar(h);
            else
                leida = filtrarYEsperar(h, 0, u"mayor"_s, {0});
            vio = carrera.terminar();
            QCOMPARE(m_taller->huellas(), QString());
            if (opciones) {
                // The table opens; the column only goes without its choices.
                QVERIFY2(leida, qPrintable(h->mensaje()));
                QCOMPARE(h->columnasHoja().value(1).nombre, u"t"_s);
                resultado = h->columnasHoja().value(1).opciones.isEmpty() ? u"sin opciones"_s : QString();
            } else {
                resultado = leida ? QString() : h->mensaje();
            }
            // The reader's session, with whatever a trap left on it, goes with the sheet.
            h.reset();
        }
        QVERIFY2(vio, "el departamento no vio al lector esperar la tabla");
        QVERIFY2(!resultado.isEmpty(), "la tabla se leyó con lo que el departamento agregó");
        if (cambio == kEstadistica && camino != u"hoja, opciones de una llave"_s)
            QVERIFY2(resultado.contains(textoReglasAbrir()), qPrintable(resultado));
    }

    // A captain who only reads the table holds it through the company base.
    // A right taken away since its last read reads as such on every road,
    // while an account the company base will not hold tables for (none of
    // the Suite's people, though it may read the table) still reads as a
    // table that cannot be held: the function's own refusal has a code of
    // its own.
    void causaDelRechazo_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<bool>("ajena");
        for (const QString &camino : {u"tablero"_s, u"exportación"_s, u"hoja, abrir"_s, u"hoja, recargar"_s}) {
            QTest::addRow("%s, lectura retirada", qPrintable(camino)) << camino << false;
            if (camino != u"hoja, recargar"_s)
                QTest::addRow("%s, cuenta que no es de la Suite", qPrintable(camino)) << camino << true;
        }
    }

    void causaDelRechazo()
    {
        QFETCH(QString, camino);
        QFETCH(bool, ajena);
        QString login = m_taller->capitan();
        if (ajena) {
            login = m_base->crearRol(u"ajena_"_s + QString::number(++m_ajenas));
            QVERIFY(!login.isEmpty());
            QVERIFY(m_base->ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2; GRANT USAGE ON SCHEMA ulmavera, taller TO %2; "
                                     "GRANT SELECT ON taller.t TO %2"_s.arg(citarIdentificador(m_base->nombre()),
                                                                          citarIdentificador(login))));
        } else {
            QVERIFY(m_base->ejecutar(u"REVOKE INSERT, UPDATE, DELETE ON taller.t FROM ulmavera_capitan"_s));
        }
        const QString retirar = u"REVOKE SELECT ON taller.t FROM ulmavera_capitan"_s;
        QString resultado;
        if (camino == u"tablero"_s || camino == u"exportación"_s) {
            const ConexionPasajera conexion(m_taller->abrirComo(login).connectionName());
            QSqlDatabase db = QSqlDatabase::database(conexion.nombre(), false);
            QVERIFY(db.isOpen());
            const auto leer = [&] { return camino == u"tablero"_s ? leerTablero(db, {u"taller.t"_s}) : exportar(db); };
            if (!ajena) {
                // Read once, so that the next read holds what this one held.
                QCOMPARE(leer(), QString());
                QVERIFY(m_base->ejecutar(retirar));
            }
            resultado = leer();
        } else {
            auto h = hoja(u"capitán"_s, login);
            if (camino == u"hoja, recargar"_s) {
                QVERIFY2(abrirYEsperar(h, u"taller.t"_s), qPrintable(h->mensaje()));
                QVERIFY(m_base->ejecutar(retirar));
                resultado = recargarYEsperar(h) ? QString() : h->mensaje();
            } else {
                if (!ajena)
                    QVERIFY(m_base->ejecutar(retirar));
                resultado = abrirYEsperar(h, u"taller.t"_s) ? QString() : h->mensaje();
            }
            h.reset();
        }
        QCOMPARE(m_taller->huellas(), QString());
        // The dashboards' reader says a refused right in its own words.
        const QString sinDerecho =
            camino == u"tablero"_s ? u"No tienes permiso para ver esta tabla"_s : textoSinDerechoLeer();
        const QString esperado = ajena ? textoSinApartarAbrir() : sinDerecho;
        QVERIFY2(resultado.contains(esperado), qPrintable(resultado));
    }

    // Look-alikes of the catalogue's functions and operators where the
    // reader's path reaches (public, or a schema named as its login): no
    // road's look-ups before the read, nor its judgement, call any of them,
    // and the table is read as before.
    void parecidasEnLaRuta_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("quien");
        QTest::addColumn<bool>("suyo");
        for (const QString &camino : {u"tablero"_s, u"exportación"_s, u"hoja, abrir"_s,
                                      u"hoja, opciones de una llave"_s}) {
            for (const QString &quien : {u"administrador"_s, u"capitán"_s}) {
                for (const bool suyo : {false, true}) {
                    QTest::addRow("%s, %s, %s", qPrintable(camino), qPrintable(quien),
                                  suyo ? "esquema con su nombre" : "public")
                        << camino << quien << suyo;
                }
            }
        }
    }

    void parecidasEnLaRuta()
    {
        QFETCH(QString, camino);
        QFETCH(QString, quien);
        QFETCH(bool, suyo);
        const QString login = cuenta(quien);
        const auto quitar = qScopeGuard([&] { m_taller->quitarParecidas(login, suyo); });
        QVERIFY(m_taller->ponerParecidas(login, suyo));
        QCOMPARE(m_taller->huellas(), QString());
        QString resultado;
        if (camino == u"tablero"_s || camino == u"exportación"_s) {
            const ConexionPasajera conexion(m_taller->abrirComo(login).connectionName());
            QSqlDatabase db = QSqlDatabase::database(conexion.nombre(), false);
            QVERIFY(db.isOpen());
            resultado = camino == u"tablero"_s ? leerTablero(db, {u"taller.t"_s}) : exportar(db);
            QCOMPARE(m_taller->huellas(), QString());
        } else {
            auto h = hoja(quien);
            const bool opciones = camino == u"hoja, opciones de una llave"_s;
            const bool leida = abrirYEsperar(h, opciones ? u"taller.usa_t"_s : u"taller.t"_s);
            QCOMPARE(m_taller->huellas(), QString());
            resultado = leida ? QString() : h->mensaje();
            if (leida && opciones && h->columnasHoja().value(1).opciones.isEmpty())
                resultado = u"sin opciones"_s;
            h.reset();
        }
        QCOMPARE(resultado, QString());
    }
};

QTEST_MAIN(PruebaLecturaTrasCandado)
#include "PruebaLecturaTrasCandado.moc"
