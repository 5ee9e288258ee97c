// The practice line's worker taking orders and ticking, on a database like
// the local base (owned by a real non-superuser account, its default zone not
// UTC): the first preparation and the dashboard it makes, the orders and
// their refusals, a tick that cannot be saved, and the cap of one tick.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "PasosBase.h"
#include "VigiaClave.h"
#include "laboratorio/SimuladorPractica.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The zone is six hours behind UTC on the date used, so the line's 06:00 is 12:00 UTC. Taking one
// for the other would shift the checks by six hours.
const QString kZonaLinea = u"America/Mexico_City"_s;
// 06:00 in the base's zone.
const QDateTime kSeisUtc(QDate(2026, 11, 26), QTime(12, 0), Qt::UTC);

// The arguments of the last state report.
struct ReporteLinea
{
    // The defaults stand for "no report yet": not ready, not running and an invalid clock.
    bool lista = false;
    bool corriendo = false;
    QDateTime reloj;
    int velocidad = 0;
    double demanda = 0;
    bool siguenKanban = false;
    QVariantList maquinas;
};

// Reads the newest report by position, so the indexes must follow the argument order of the estado
// signal. With no report it returns the defaults, and a test that expects a ready line then fails
// instead of reading past the end.
ReporteLinea ultimoReporte(const QSignalSpy &espia)
{
    ReporteLinea r;
    if (espia.isEmpty())
        return r;
    const QList<QVariant> a = espia.constLast();
    r.lista = a.at(0).toBool();
    r.corriendo = a.at(1).toBool();
    r.reloj = a.at(2).toDateTime();
    r.velocidad = a.at(3).toInt();
    r.demanda = a.at(4).toDouble();
    r.siguenKanban = a.at(5).toBool();
    r.maquinas = a.at(6).toList();
    return r;
}

} // namespace

// The database is made once for the class, and each test then begins without the practica schema.
// The static helpers reach the worker's private members from inside this class, which is why they
// are not free functions.
class PruebaLineaPractica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void primeraPreparacion();
    void dashboardRenombrado();
    void sinPasoDashboards();
    void iniciarDosVeces();
    void pararMaquina();
    void pararSinMinutos();
    void demandaRechazada_data();
    void demandaRechazada();
    void demandaYKanban();
    void ordenesAntesDeLista_data();
    void ordenesAntesDeLista();
    void sinConexion();
    void velocidadTope();
    void conexionPerdida();
    void servidorReiniciado_data();
    void servidorReiniciado();
    void reiniciarCorriendo();
    void contrasenaBorrada();

private:
    std::unique_ptr<SimuladorPractica> simulador(int intervaloMs = 1000);
    // A worker already prepared, or null if its preparation reported an error; callers check it
    // before use.
    std::unique_ptr<SimuladorPractica> preparado(int intervaloMs = 1000);
    QVariant valor(const QString &sql, const QVariantList &valores = {});
    // Saves one step of the given length directly, so a test can move the line by an exact time
    // without waiting for the timer. A refusal is printed, since the caller sees only false.
    static bool paso(SimuladorPractica &s, double segundos)
    {
        QString error;
        const bool bien = s.guardarPaso(segundos, &error, -1);
        if (!bien)
            qWarning("%s", qPrintable(error));
        return bien;
    }
    // Dereferences the line without a check, so it may be called only after a preparation has
    // succeeded.
    static DatosLinea &linea(SimuladorPractica &s) { return *s.m_linea; }
    // Null until the worker has been prepared; one test relies on that.
    static QTimer *temporizador(SimuladorPractica &s) { return s.m_temporizador; }
    // Runs the timer's slot by hand, for exactly one tick.
    static void tic(SimuladorPractica &s) { s.alTemporizador(); }
    static QString conexion(SimuladorPractica &s) { return s.m_nombreConexion; }

    BaseDePrueba m_base{u"lab_linea"_s};
    QString m_cuenta;
    // Numbers the connection names. Qt replaces an open connection when another is added under the
    // same name, so each worker needs its own.
    int m_conexiones = 0;
};

void PruebaLineaPractica::initTestCase()
{
    REQUIERE_BASE(m_base);
    m_cuenta = m_base.crearRol(u"local"_s);
    QVERIFY(!m_cuenta.isEmpty());
    // ALTER DATABASE takes no bound parameters, so the names are quoted as identifiers and put
    // into the text.
    const QString base = citarIdentificador(m_base.nombre());
    QVERIFY(m_base.ejecutar(u"ALTER DATABASE %1 OWNER TO %2"_s.arg(base, citarIdentificador(m_cuenta))));
    // A database setting reaches only sessions opened afterwards, so this has to be done before
    // any worker connects.
    QVERIFY(m_base.ejecutar(u"ALTER DATABASE %1 SET TimeZone = '%2'"_s.arg(base, kZonaLinea)));
    // The company steps, as the local base has them; the account that owns
    // the base is the one that may edit its dashboards.
    QString error;
    QVERIFY2(aplicarPasosBase(m_base.superusuario(), &error, pasosBase()), qPrintable(error));
}

void PruebaLineaPractica::init()
{
    // Dropping the schema makes the next preparation a first one, while the company steps applied
    // in initTestCase stay. The raised message level silences the notice given when there is no
    // schema to drop. Qt Test runs this before each data row too.
    QVERIFY(m_base.ejecutar(u"SET client_min_messages = warning; DROP SCHEMA IF EXISTS practica CASCADE; "
                            u"DELETE FROM ulmavera.dashboard"_s));
}

std::unique_ptr<SimuladorPractica> PruebaLineaPractica::simulador(int intervaloMs)
{
    ConexionBd c = m_base.conexion();
    // The worker connects as the account that owns the database, not as the superuser, so a
    // missing privilege shows up as an error in the tests.
    c.usuario = m_cuenta;
    auto s = std::make_unique<SimuladorPractica>(c, u"practica_linea_%1"_s.arg(++m_conexiones), intervaloMs);
    s->fijarContrasena(m_base.claveRoles());
    return s;
}

std::unique_ptr<SimuladorPractica> PruebaLineaPractica::preparado(int intervaloMs)
{
    auto s = simulador(intervaloMs);
    // The spy is attached before preparar(), as errors sent during the call would be missed
    // otherwise. Spies that a test attaches to the returned worker start at zero, after the
    // preparation's own reports.
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    s->preparar();
    if (!errores.isEmpty()) {
        qWarning("%s", qPrintable(errores.constFirst().constFirst().toString()));
        return nullptr;
    }
    return s;
}

QVariant PruebaLineaPractica::valor(const QString &sql, const QVariantList &valores)
{
    // Queries as the superuser and outside the worker's connection, so it sees only what the
    // worker has committed. A failed query prints its message, and the comparison in the test
    // decides the rest.
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(m_base.superusuario(), sql, valores);
    if (!r.ok)
        qWarning("%s", qPrintable(r.mensaje));
    return r.valor;
}

void PruebaLineaPractica::primeraPreparacion()
{
    auto s = simulador();
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    s->preparar();
    QCOMPARE(errores.size(), 0);
    QCOMPARE(estados.size(), 1);
    const ReporteLinea r = ultimoReporte(estados);
    QVERIFY(r.lista);
    QVERIFY(!r.corriendo);
    // The clock of a new line begins at 06:00 in the base's zone and is reported in UTC.
    QCOMPARE(r.reloj, kSeisUtc);
    QCOMPARE(r.reloj.timeSpec(), Qt::UTC);
    QCOMPARE(r.velocidad, 60);
    QCOMPARE(r.demanda, 50.0);
    QVERIFY(r.siguenKanban);
    QCOMPARE(r.maquinas.size(), 6);
    QCOMPARE(r.maquinas.at(2).toMap(),
             (QVariantMap{{u"estacion"_s, u"DOBLADORA"_s}, {u"nombre"_s, u"Dobladora"_s}, {u"parada"_s, false}}));

    // One row per machine, its initial state, and the saved state.
    const QString renglones = u"SELECT string_agg(concat_ws(' ', t.c, t.n, t.tipo), ',' ORDER BY t.c) FROM ("
                              u"SELECT count(*) c, max(n) n, max(tipo) tipo FROM practica.cortadora UNION ALL "
                              u"SELECT count(*), max(n), max(tipo) FROM practica.abocardadora UNION ALL "
                              u"SELECT count(*), max(n), max(tipo) FROM practica.dobladora UNION ALL "
                              u"SELECT count(*), max(n), max(tipo) FROM practica.inserciones UNION ALL "
                              u"SELECT count(*), max(n), max(tipo) FROM practica.pruebas_fuga UNION ALL "
                              u"SELECT count(*), max(n), max(tipo) FROM practica.ensamble_final) t"_s;
    QCOMPARE(valor(renglones).toString(), u"1 1 cambio,1 1 cambio,1 1 cambio,1 1 cambio,1 1 cambio,1 1 cambio"_s);
    // The comparison is made in the server, between instants, so the zone in which the driver
    // returns a time has no part in it.
    QVERIFY(valor(u"SELECT estado IS NOT NULL AND NOT corriendo AND reloj = ? FROM practica.corrida"_s, {kSeisUtc})
                .toBool());

    // The draft is the template, as the file has it.
    QFile plantilla(u":/plantillas/linea-practica.json"_s);
    QVERIFY(plantilla.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(plantilla.readAll());
    // Comparing as jsonb ignores spacing and the order of keys, which the server does not keep.
    // The author must be the worker's account, not the superuser.
    QVERIFY(valor(u"SELECT count(*) = 1 AND bool_and(borrador = ?::jsonb) AND bool_and(borrador_autor = ?) "
                  u"FROM ulmavera.dashboard WHERE nombre = 'Línea de práctica'"_s,
                  {texto, m_cuenta})
                .toBool());
    const QString docs = valor(u"SELECT jsonb_array_length(borrador->'nodos') || ' ' || "
                               u"jsonb_array_length(borrador->'cables') FROM ulmavera.dashboard"_s)
                             .toString();
    // 25 nodes and 46 cables: a change to the template file has to be matched here, and the 25
    // again in dashboardRenombrado.
    QCOMPARE(docs, u"25 46"_s);

    // The program again: nothing new, no second dashboard, paused at its clock.
    QVERIFY(paso(*s, 600));
    // The first worker is destroyed before the second is made, as when the program is closed and
    // opened again.
    s.reset();
    auto otro = simulador();
    QSignalSpy otrosEstados(otro.get(), &SimuladorPractica::estado);
    QSignalSpy otrosErrores(otro.get(), &SimuladorPractica::error);
    // Taken after the 600 s step, so the tables already hold more than the initial rows and a
    // repeated preparation must leave those alone too.
    const QString antes = valor(renglones).toString();
    otro->preparar();
    QCOMPARE(otrosErrores.size(), 0);
    QCOMPARE(valor(renglones).toString(), antes);
    QCOMPARE(valor(u"SELECT count(*) FROM ulmavera.dashboard"_s).toInt(), 1);
    QCOMPARE(ultimoReporte(otrosEstados).reloj, kSeisUtc.addSecs(600));
    QVERIFY(ultimoReporte(otrosEstados).lista);
    QVERIFY(!ultimoReporte(otrosEstados).corriendo);
}

void PruebaLineaPractica::dashboardRenombrado()
{
    // The temporary worker is destroyed at the end of this statement, so its connection is gone
    // before the next one prepares.
    QVERIFY(preparado());
    QVERIFY(m_base.ejecutar(u"UPDATE ulmavera.dashboard SET nombre = 'Mi línea', "
                            u"borrador = '{\"formato\": 1, \"nodos\": [], \"cables\": []}'"_s));
    QVERIFY(preparado());
    // The dashboard is looked up by name: once renamed it counts as the user's own, keeps its
    // empty draft, and a new one is made from the template.
    QCOMPARE(valor(u"SELECT string_agg(nombre || ' ' || jsonb_array_length(borrador->'nodos'), ',' ORDER BY nombre) "
                   u"FROM ulmavera.dashboard"_s)
                 .toString(),
             u"Línea de práctica 25,Mi línea 0"_s);
    // A dashboard of that name stays as its users left it.
    QVERIFY(m_base.ejecutar(u"DELETE FROM ulmavera.dashboard WHERE nombre = 'Mi línea'; "
                            u"UPDATE ulmavera.dashboard SET borrador = '{\"formato\": 1, \"nodos\": [], "
                            u"\"cables\": []}'"_s));
    QVERIFY(preparado());
    QCOMPARE(valor(u"SELECT string_agg(nombre || ' ' || jsonb_array_length(borrador->'nodos'), ',') "
                   u"FROM ulmavera.dashboard"_s)
                 .toString(),
             u"Línea de práctica 0"_s);
}

void PruebaLineaPractica::sinPasoDashboards()
{
    // Renaming the function imitates a base in which the dashboards step has not been applied.
    QVERIFY(m_base.ejecutar(u"ALTER FUNCTION ulmavera.dashboard_crear(text, jsonb) RENAME TO dashboard_crear_apartada"_s));
    auto s = simulador();
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    s->preparar();
    // Restored before the checks, because a failed check leaves the test at once and the following
    // tests would then run without the function.
    QVERIFY(m_base.ejecutar(u"ALTER FUNCTION ulmavera.dashboard_crear_apartada(text, jsonb) RENAME TO dashboard_crear"_s));
    QCOMPARE(errores.size(), 1);
    QCOMPARE(errores.constFirst().constFirst().toString(), u"Falta actualizar la base para usar Dashboards."_s);
    QCOMPARE(estados.size(), 1);
    // The missing dashboard is reported but does not hold back the line, which is ready all the
    // same.
    QVERIFY(ultimoReporte(estados).lista);
    QCOMPARE(valor(u"SELECT count(*) FROM ulmavera.dashboard"_s).toInt(), 0);
}

void PruebaLineaPractica::iniciarDosVeces()
{
    // A 20 ms interval lets real ticks arrive within the test.
    auto s = preparado(20);
    QVERIFY(s);
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    s->iniciar();
    s->iniciar();
    // Each order is answered with a report, the repeated one included, but the second start must
    // not add another timer, which would double the line's pace.
    QCOMPARE(estados.size(), 2);
    QVERIFY(ultimoReporte(estados).corriendo);
    QCOMPARE(s->findChildren<QTimer *>().size(), 1);
    QVERIFY(temporizador(*s)->isActive());
    // Nothing is written at once: the first tick saves the running line.
    QCOMPARE(valor(u"SELECT corriendo FROM practica.corrida"_s).toBool(), false);
    // Two reports came from the two starts, so four mean that at least two more followed once the
    // event loop ran.
    QTRY_VERIFY(estados.size() >= 4);
    QVERIFY(valor(u"SELECT corriendo AND reloj > ? FROM practica.corrida"_s, {kSeisUtc}).toBool());
    QVERIFY(ultimoReporte(estados).reloj > kSeisUtc);

    s->pausar();
    QVERIFY(!temporizador(*s)->isActive());
    QVERIFY(!ultimoReporte(estados).corriendo);
    // Pausing saves the flag at once, unlike starting. The query returns no row if that write did
    // not happen, and the value is then invalid.
    const QVariant reloj = valor(u"SELECT reloj FROM practica.corrida WHERE NOT corriendo"_s);
    QVERIFY(reloj.isValid());
    // 80 ms is four intervals, enough for a timer still alive to move the saved clock.
    QTest::qWait(80);
    QCOMPARE(valor(u"SELECT reloj FROM practica.corrida"_s), reloj);
}

void PruebaLineaPractica::pararMaquina()
{
    auto s = preparado();
    QVERIFY(s);
    // One hour takes the line to 07:00 local time, so a stop of 30 minutes must end at 07:30.
    QVERIFY(paso(*s, 3600));
    QCOMPARE(linea(*s).estado->reloj(), kSeisUtc.addSecs(3600));
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    s->pararMaquina(u"DOBLADORA"_s, 30);
    QCOMPARE(errores.size(), 0);
    QCOMPARE(estados.size(), 1);
    // The local time is turned into an instant by the server using the base's zone, which also
    // proves that the stop was not saved as if it were UTC.
    QVERIFY(valor(u"SELECT parada_hasta = timestamp '2026-11-26 07:30' AT TIME ZONE '%1' FROM practica.maquina "
                  u"WHERE estacion_id = 'DOBLADORA'"_s.arg(kZonaLinea))
                .toBool());
    // The stop is recorded by the order itself, at the current clock of 13:00 UTC, without waiting
    // for a tick.
    QCOMPARE(valor(u"SELECT count(*) FROM practica.dobladora WHERE codigo_alarma = 1 AND estado_plc = "
                   u"(SELECT codigo FROM practica.estado WHERE nombre = 'FALLA') AND ts = ?"_s,
                   {kSeisUtc.addSecs(3600)})
                 .toInt(),
             1);
    QVariantList maquinas = ultimoReporte(estados).maquinas;
    QCOMPARE(maquinas.at(2).toMap().value(u"parada"_s).toBool(), true);
    QCOMPARE(maquinas.at(1).toMap().value(u"parada"_s).toBool(), false);

    // Still stopped one minute before; no longer at 07:30.
    QVERIFY(paso(*s, 29 * 60));
    // pausar() serves here to get a fresh report carrying the stop flags.
    s->pausar();
    QCOMPARE(ultimoReporte(estados).maquinas.at(2).toMap().value(u"parada"_s).toBool(), true);
    QVERIFY(paso(*s, 60));
    s->pausar();
    // The end is exclusive: with 29 + 1 minutes gone the clock stands exactly at 07:30 and the
    // machine no longer counts as stopped.
    QCOMPARE(ultimoReporte(estados).maquinas.at(2).toMap().value(u"parada"_s).toBool(), false);

    // Station names are matched with their exact case, so the lower-case one is refused.
    s->pararMaquina(u"dobladora"_s, 30);
    QCOMPARE(errores.size(), 1);
    QCOMPARE(errores.constLast().constFirst().toString(), u"No existe esa máquina."_s);
}

void PruebaLineaPractica::pararSinMinutos()
{
    auto s = preparado();
    QVERIFY(s);
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    s->pararMaquina(u"DOBLADORA"_s, 0);
    QCOMPARE(estados.size(), 1);
    QCOMPARE(errores.size(), 0);
    // A stop of zero minutes is accepted without error but leaves no trace: the table keeps just
    // its initial row and no end time is saved.
    QCOMPARE(valor(u"SELECT count(*) FROM practica.dobladora"_s).toInt(), 1);
    QVERIFY(valor(u"SELECT parada_hasta IS NULL FROM practica.maquina WHERE estacion_id = 'DOBLADORA'"_s).toBool());
}

void PruebaLineaPractica::demandaRechazada_data()
{
    QTest::addColumn<double>("demanda");
    QTest::addRow("cero") << 0.0;
    QTest::addRow("negativa") << -5.0;
    // NaN and +inf are listed because neither is caught by a check for zero or less.
    QTest::addRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::addRow("+inf") << std::numeric_limits<double>::infinity();
    QTest::addRow("-inf") << -std::numeric_limits<double>::infinity();
}

void PruebaLineaPractica::demandaRechazada()
{
    QFETCH(double, demanda);
    auto s = preparado();
    QVERIFY(s);
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    s->fijarDemanda(demanda);
    QCOMPARE(errores.size(), 1);
    QCOMPARE(errores.constFirst().constFirst().toString(), u"La demanda debe ser mayor que cero."_s);
    // Even a refused order is followed by a report, which gives the old value of 50 back to
    // whoever shows it.
    QCOMPARE(estados.size(), 1);
    QCOMPARE(ultimoReporte(estados).demanda, 50.0);
    QCOMPARE(valor(u"SELECT demanda_pzas_hora FROM practica.demanda"_s).toDouble(), 50.0);
}

void PruebaLineaPractica::demandaYKanban()
{
    auto s = preparado();
    QVERIFY(s);
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    // Far above the delivered 50 and still accepted, so the checks that follow also show that
    // large values reach the table and the memory.
    s->fijarDemanda(100000);
    s->fijarSiguenKanban(false);
    QCOMPARE(errores.size(), 0);
    QCOMPARE(estados.size(), 2);
    QCOMPARE(ultimoReporte(estados).demanda, 100000.0);
    QVERIFY(!ultimoReporte(estados).siguenKanban);
    QVERIFY(valor(u"SELECT demanda_pzas_hora = 100000 AND NOT siguen_kanban FROM practica.demanda"_s).toBool());
    QCOMPARE(linea(*s).estado->parametros().demandaPzasHora, 100000.0);

    // A row that cannot take the value: the memory keeps the old one.
    QVERIFY(m_base.ejecutar(u"ALTER TABLE practica.demanda ADD CONSTRAINT prueba_tope CHECK (demanda_pzas_hora < 500) NOT VALID"_s));
    s->fijarDemanda(700);
    QVERIFY(m_base.ejecutar(u"ALTER TABLE practica.demanda DROP CONSTRAINT prueba_tope"_s));
    QCOMPARE(errores.size(), 1);
    // Only the start is compared, since the rest is the server's own text.
    QVERIFY2(errores.constLast().constFirst().toString().startsWith(u"No se pudo guardar el cambio: "_s),
             qPrintable(errores.constLast().constFirst().toString()));
    QCOMPARE(ultimoReporte(estados).demanda, 100000.0);
}

void PruebaLineaPractica::ordenesAntesDeLista_data()
{
    QTest::addColumn<int>("orden");
    // The numbers select the order in the switch of the test below; the last one falls to its
    // default branch.
    QTest::addRow("iniciar") << 0;
    QTest::addRow("demanda") << 1;
    QTest::addRow("kanban") << 2;
    QTest::addRow("parar") << 3;
    QTest::addRow("reiniciar") << 4;
}

void PruebaLineaPractica::ordenesAntesDeLista()
{
    QFETCH(int, orden);
    auto s = simulador();
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    QSignalSpy reinicios(s.get(), &SimuladorPractica::reiniciado);
    // Each error is followed by a state report, before anything else.
    connect(s.get(), &SimuladorPractica::error, this, [&estados] { QCOMPARE(estados.size(), 0); });
    switch (orden) {
    case 0: s->iniciar(); break;
    case 1: s->fijarDemanda(40); break;
    case 2: s->fijarSiguenKanban(false); break;
    case 3: s->pararMaquina(u"DOBLADORA"_s, 30); break;
    default: s->reiniciar(); break;
    }
    QCOMPARE(errores.size(), 1);
    QCOMPARE(errores.constFirst().constFirst().toString(), u"La línea de práctica todavía no está lista."_s);
    QCOMPARE(estados.size(), 1);
    QVERIFY(!ultimoReporte(estados).lista);
    QVERIFY(!ultimoReporte(estados).reloj.isValid());
    // A restart has its own answer, sent even on refusal and then false, so whoever asked is not
    // left waiting. The other orders send none.
    QCOMPARE(reinicios.size(), orden == 4 ? 1 : 0);
    if (orden == 4)
        QCOMPARE(reinicios.constFirst().constFirst().toBool(), false);
    QVERIFY(!temporizador(*s));
    // The schema does not exist, so a refused order has neither prepared the line nor written
    // anything.
    QCOMPARE(valor(u"SELECT to_regnamespace('practica') IS NULL"_s).toBool(), true);
}

void PruebaLineaPractica::sinConexion()
{
    ConexionBd c = m_base.conexion();
    c.usuario = m_cuenta;
    // Built by hand because simulador() would set the right password.
    SimuladorPractica s(c, u"practica_linea_sin_clave"_s, 1000);
    s.fijarContrasena(u"otra"_s);
    QSignalSpy estados(&s, &SimuladorPractica::estado);
    QSignalSpy errores(&s, &SimuladorPractica::error);
    s.preparar();
    QCOMPARE(errores.size(), 1);
    QVERIFY2(errores.constFirst().constFirst().toString().startsWith(u"No se pudo conectar con la base local: "_s),
             qPrintable(errores.constFirst().constFirst().toString()));
    QCOMPARE(estados.size(), 1);
    QVERIFY(!ultimoReporte(estados).lista);
}

void PruebaLineaPractica::velocidadTope()
{
    // Prepared once just to create the table that the next statement changes. The second worker
    // then reads the new speed from the saved row.
    QVERIFY(preparado());
    QVERIFY(m_base.ejecutar(u"UPDATE practica.corrida SET velocidad = 2147483647"_s));
    auto s = preparado();
    QVERIFY(s);
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    s->iniciar();
    // With the timer stopped, the one tick below is the only one, and the clock can be checked
    // exactly.
    temporizador(*s)->stop();
    tic(*s);
    s->pausar();
    QCOMPARE(ultimoReporte(estados).velocidad, 2147483647);
    // 86400 s is one day: a tick goes no further, however high the speed. The speed itself is kept
    // and saved as it was.
    QCOMPARE(ultimoReporte(estados).reloj, kSeisUtc.addSecs(86400));
    QVERIFY(valor(u"SELECT reloj = ? AND velocidad = 2147483647 FROM practica.corrida"_s, {kSeisUtc.addSecs(86400)})
                .toBool());
}

void PruebaLineaPractica::conexionPerdida()
{
    auto s = preparado(20);
    QVERIFY(s);
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    int pid = 0;
    {
        // Asks for the process over the worker's own connection, as any other would give a
        // different one. The block destroys the query and the connection's copy before the worker
        // closes it; the false keeps Qt from opening it if it were closed.
        QSqlQuery q(QSqlDatabase::database(conexion(*s), false));
        QVERIFY(q.exec(u"SELECT pg_backend_pid()"_s) && q.next());
        pid = q.value(0).toInt();
    }
    s->iniciar();
    // One report comes from the start, so three mean that the line has been ticking before its
    // connection is cut.
    QTRY_VERIFY(estados.size() >= 3);
    QVERIFY(valor(u"SELECT pg_terminate_backend(?)"_s, {pid}).toBool());
    QTRY_COMPARE(errores.size(), 1);
    QVERIFY2(errores.constFirst().constFirst().toString().startsWith(
                 u"No se pudo guardar la línea de práctica y se pausó: "_s),
             qPrintable(errores.constFirst().constFirst().toString()));
    const ReporteLinea r = ultimoReporte(estados);
    QVERIFY(!r.lista);
    QVERIFY(!r.corriendo);
    QVERIFY(!temporizador(*s)->isActive());
    // The memory went back to the last step saved.
    const QDateTime guardado = valor(u"SELECT reloj FROM practica.corrida"_s).toDateTime();
    // The failed step had already moved the line in memory. Reported clock and memory must both
    // equal the saved row, or the next preparation would seem to go back in time.
    QCOMPARE(r.reloj, guardado);
    QCOMPARE(linea(*s).estado->reloj(), guardado);
    QVERIFY(!QSqlDatabase::database(conexion(*s), false).isOpen());
    // The lock went with the connection.
    QTRY_COMPARE(valor(u"SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                         u"(SELECT oid FROM pg_database WHERE datname = current_database())"_s).toInt(), 0);

    // Ready again from the last step saved; orders before that are refused.
    s->iniciar();
    QCOMPARE(errores.constLast().constFirst().toString(), u"La línea de práctica todavía no está lista."_s);
    s->preparar();
    // Still two errors, the lost connection and the refused start: the new preparation adds none.
    QCOMPARE(errores.size(), 2);
    QVERIFY(ultimoReporte(estados).lista);
    QCOMPARE(ultimoReporte(estados).reloj, guardado);
    s->iniciar();
    QTRY_VERIFY(ultimoReporte(estados).reloj > guardado);
    s->pausar();
}

void PruebaLineaPractica::servidorReiniciado_data()
{
    QTest::addColumn<bool>("corriendo");
    QTest::newRow("en pausa") << false;
    QTest::newRow("corriendo") << true;
}

// The server restarting kills the connection under a line that may not tick
// again: the line lets it go at once instead of failing order after order.
void PruebaLineaPractica::servidorReiniciado()
{
    QFETCH(bool, corriendo);
    // The interval of 1000 ms leaves time to call servidorReiniciado() before a tick finds the
    // dead connection by itself.
    auto s = preparado();
    QVERIFY(s);
    if (corriendo)
        s->iniciar();
    int pid = 0;
    {
        QSqlQuery q(QSqlDatabase::database(conexion(*s), false));
        QVERIFY(q.exec(u"SELECT pg_backend_pid()"_s) && q.next());
        pid = q.value(0).toInt();
    }
    QVERIFY(valor(u"SELECT pg_terminate_backend(?)"_s, {pid}).toBool());
    // Attached after the start and the cut, so the counts belong to servidorReiniciado() alone.
    QSignalSpy estados(s.get(), &SimuladorPractica::estado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    s->servidorReiniciado();
    QCOMPARE(errores.size(), 1);
    QCOMPARE(errores.constFirst().constFirst().toString(),
             u"La base local se reinició y la línea de práctica se pausó."_s);
    QCOMPARE(estados.size(), 1);
    QVERIFY(!ultimoReporte(estados).lista);
    QVERIFY(!ultimoReporte(estados).corriendo);
    QVERIFY(!temporizador(*s)->isActive());
    QVERIFY(!QSqlDatabase::database(conexion(*s), false).isOpen());

    // Orders wait for the new preparation; a second restart adds nothing.
    s->fijarDemanda(80);
    QCOMPARE(errores.constLast().constFirst().toString(), u"La línea de práctica todavía no está lista."_s);
    s->servidorReiniciado();
    // The two errors are the restart and the refused demand. The second restart finds no
    // connection to let go and adds no message.
    QCOMPARE(errores.size(), 2);
    QVERIFY(!ultimoReporte(estados).lista);
    s->preparar();
    QCOMPARE(errores.size(), 2);
    QVERIFY(ultimoReporte(estados).lista);
    s->fijarDemanda(80);
    QCOMPARE(errores.size(), 2);
    QCOMPARE(valor(u"SELECT demanda_pzas_hora FROM practica.demanda"_s).toDouble(), 80.0);
}

void PruebaLineaPractica::reiniciarCorriendo()
{
    auto s = preparado(20);
    QVERIFY(s);
    // An hour of production fills the tables and moves the clock, so the restart has something to
    // clear.
    QVERIFY(paso(*s, 3600));
    QSignalSpy reinicios(s.get(), &SimuladorPractica::reiniciado);
    QSignalSpy errores(s.get(), &SimuladorPractica::error);
    s->iniciar();
    s->reiniciar();
    QCOMPARE(errores.size(), 0);
    QCOMPARE(reinicios.size(), 1);
    QCOMPARE(reinicios.constFirst().constFirst().toBool(), true);
    // Only the initial row is left, as after a first preparation.
    QCOMPARE(valor(u"SELECT count(*) FROM practica.cortadora"_s).toInt(), 1);
    // The clock is back at its start and the line is saved as running: a restart does not pause
    // it.
    QVERIFY(valor(u"SELECT reloj = reloj_inicio AND corriendo FROM practica.corrida"_s).toBool());
    QVERIFY(temporizador(*s)->isActive());
    s->pausar();
}

// The worker's copy of the password is zeros once the worker is gone, after
// its open connection held it too; the caller's text stays its own.
void PruebaLineaPractica::contrasenaBorrada()
{
    VigiaClave vigia;
    const QString origen = m_base.claveRoles();
    // Building from pointer and size copies the characters, so this text shares no buffer with the
    // one m_base keeps.
    const QString clave(origen.constData(), origen.size());
    {
        ConexionBd c = m_base.conexion();
        c.usuario = m_cuenta;
        SimuladorPractica s(c, u"practica_linea_clave"_s, 1000);
        s.fijarContrasena(clave);
        // Detached means that no other QString shares the buffer, so the worker made a real copy.
        // If it shared this one, zeroing the worker's copy could not be told apart from touching
        // the caller's.
        QVERIFY(clave.isDetached());
        QSignalSpy errores(&s, &SimuladorPractica::error);
        s.preparar();
        QVERIFY(errores.isEmpty());
    }
    vigia.soltar();
    // Read after the block, once the worker and its connection are gone: one buffer was seen, as
    // long as the password and made of zeros.
    QCOMPARE(vigia.veces(), 1);
    QCOMPARE(vigia.ultima(), QString(clave.size(), QChar(0)));
    // The caller's own text must still hold its characters.
    QVERIFY(!clave.contains(QChar(0)));
}

// Runs with a QCoreApplication, so no display is needed, while timers and the waiting checks still
// have an event loop.
QTEST_GUILESS_MAIN(PruebaLineaPractica)
#include "PruebaLineaPractica.moc"
