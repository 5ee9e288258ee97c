// The simulations of the Laboratorio on a real local base: the run parameters
// and their defaults, creating and copying, and runs on their own thread
// (progress, stop, failure, a node deleted meanwhile, the model destroyed
// meanwhile).
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "FuentePostgres.h"
#include "VigiaClave.h"
#include "laboratorio/ModeloSimulacion.h"
#include "grafoPrograma.h"
#include "turnos.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Position stays at 0,0 because no check here looks at where a node sits.
QJsonObject nodoSim(const QString &id, const QString &tipo, const QJsonObject &params = {})
{
    return QJsonObject{{u"id"_s, id}, {u"tipo"_s, tipo}, {u"params"_s, params}, {u"x"_s, 0}, {u"y"_s, 0}};
}

// Both ports are named piezas, so this helper only suits nodes that give and take pieces.
QJsonObject cableSim(const QString &desde, const QString &hacia)
{
    return QJsonObject{{u"desde"_s, desde}, {u"salida"_s, u"piezas"_s}, {u"hacia"_s, hacia}, {u"entrada"_s, u"piezas"_s}};
}

// Generator → table view → good pieces, and a table view nothing reaches.
QJsonObject grafoDeLinea(int cada)
{
    QJsonObject grafo = grafoVacio();
    // The parameter cada is the seconds between pieces. With variacion and rechazos at 0 the count
    // is exact: at cada 1, one hour gives 3600 pieces.
    grafo.insert(u"nodos"_s,
                 QJsonArray{nodoSim(u"g"_s, u"generadorPiezas"_s,
                                    {{u"estacion"_s, u"E1"_s}, {u"cada"_s, cada}, {u"variacion"_s, 0}, {u"rechazos"_s, 0}}),
                            nodoSim(u"v"_s, u"vistaTabla"_s, {{u"filas"_s, 3}}),
                            nodoSim(u"c"_s, u"piezasBuenas"_s), nodoSim(u"v0"_s, u"vistaTabla"_s, {{u"filas"_s, 3}})});
    // The node v0 is left out of the cables on purpose: it must end a run with 0 pieces while v
    // receives the whole flow.
    grafo.insert(u"cables"_s, QJsonArray{cableSim(u"g"_s, u"v"_s), cableSim(u"v"_s, u"c"_s)});
    return grafo;
}

// 10:00 lies inside shift A (06:00 to 14:00), so a default range computed with this clock is 06:00
// to 14:00 of this day.
const QDateTime kRelojSim{QDate(2026, 11, 16), QTime(10, 0)};

} // namespace

// The tests share one base and one account, prepared once by initTestCase, and init empties the
// simulations before each test. Most tests insert their row with simulacion() and only then call
// modelo(), because a model that finds the table empty creates a simulation of its own. Runs end
// through the event loop, so a test has to go through esperar() before it looks at results.
class PruebaModeloSimulacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void sinConexion();
    void rangoPorDefecto_data();
    void rangoPorDefecto();
    void sinTurnos();
    void parametrosSinLeer_data();
    void parametrosSinLeer();
    void horas_data();
    void horas();
    void hastaAntesDeDesde();
    void intervaloYFilas();
    void crearYCopiar();
    void corrida();
    void detener();
    void otraCorrida();
    void corridaFallida();
    void sinConexionEnLaCorrida();
    void nodoBorradoDuranteLaCorrida();
    void destruidoDuranteLaCorrida();
    void contrasenaBorrada_data();
    void contrasenaBorrada();

private:
    std::unique_ptr<ModeloSimulacion> modelo();
    qlonglong simulacion(const QString &nombre, const QJsonObject &grafo, const QString &desde = u"2026-11-16 08:00"_s,
                         const QString &hasta = u"2026-11-16 09:00"_s);
    QVariant valor(const QString &sql, const QVariantList &valores = {});
    static bool esperar(ModeloSimulacion &m);

    BaseDePrueba m_base{u"lab_simulacion"_s};
    // The account the models log in as. It is not the superuser, so parametrosSinLeer can take
    // rights away from it.
    QString m_cuenta;
};

void PruebaModeloSimulacion::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY2(empresa.correrScript(u":/sql/lab/01_laboratorio.sql"_s, &error), qPrintable(error));
    m_cuenta = empresa.crearCuenta(u"lab"_s);
    QVERIFY(!m_cuenta.isEmpty());
    // Quoted as an identifier, so PostgreSQL takes the name exactly as it is written, case
    // included.
    const QString rol = u"\"%1\""_s.arg(m_cuenta);
    // The local account owns the base and the Laboratorio's schema, and reads the plant.
    QVERIFY(m_base.ejecutar(u"ALTER DATABASE %1 OWNER TO %2"_s.arg(u"\"%1\""_s.arg(m_base.nombre()), rol)));
    QVERIFY(m_base.ejecutar(u"ALTER SCHEMA lab OWNER TO %1"_s.arg(rol)));
    // Owning a schema does not give ownership of the tables already in it, so the table changes
    // hands separately.
    QVERIFY(m_base.ejecutar(u"ALTER TABLE lab.simulacion OWNER TO %1"_s.arg(rol)));
    QVERIFY(m_base.ejecutar(u"GRANT USAGE ON SCHEMA scada TO %1"_s.arg(rol)));
    // This grant covers the tables that exist now. It follows a table through a rename, so
    // sinTurnos can move scada.turno away and back without granting again.
    QVERIFY(m_base.ejecutar(u"GRANT SELECT ON ALL TABLES IN SCHEMA scada TO %1"_s.arg(rol)));
    // Three shifts that cover the whole day; Noche crosses midnight, so its end is earlier than
    // its start.
    QVERIFY(m_base.ejecutar(u"INSERT INTO scada.turno VALUES ('A', '06:00', '14:00'), ('B', '14:00', '22:00'), "
                            u"('Noche', '22:00', '06:00')"_s));
}

void PruebaModeloSimulacion::init()
{
    QVERIFY(m_base.ejecutar(u"DELETE FROM lab.simulacion"_s));
}

// Logs in as the plain account, fixes the clock and waits for the first read. The clock can only
// be set after construction, so the first opening may already have used the PC's time. On a
// timeout it just warns and still returns the model, leaving the test's own checks to fail.
std::unique_ptr<ModeloSimulacion> PruebaModeloSimulacion::modelo()
{
    ConexionBd c = m_base.conexion();
    c.usuario = m_cuenta;
    auto m = std::make_unique<ModeloSimulacion>(c, m_base.claveRoles());
    m->setReloj([] { return kRelojSim; });
    // The list and the first opening come from a read apart.
    if (!QTest::qWaitFor([&m] { return !m->leyendo(); }, 3 * kEsperaSentenciaMs))
        qWarning("La lista de simulaciones no volvió");
    return m;
}

// Inserts as superuser and returns the new id. The hours are read as Madrid wall time, so
// 2026-11-16 08:00 is stored as 07:00 UTC. An empty text becomes NULL through nullif, which is how
// the tests make a simulation with no start or no end.
qlonglong PruebaModeloSimulacion::simulacion(const QString &nombre, const QJsonObject &grafo, const QString &desde,
                                             const QString &hasta)
{
    return valor(u"INSERT INTO lab.simulacion (nombre, grafo, desde, hasta) "
                 u"VALUES (?, ?::jsonb, nullif(?, '')::timestamp AT TIME ZONE 'Europe/Madrid', "
                 u"nullif(?, '')::timestamp AT TIME ZONE 'Europe/Madrid') RETURNING id"_s,
                 {nombre, jsonCompacto(grafo), desde, hasta})
        .toLongLong();
}

// Reads through the superuser, so the answer does not depend on the account's rights nor on what
// the model believes it saved. A failed query only warns; the caller's comparison then has to
// catch it.
QVariant PruebaModeloSimulacion::valor(const QString &sql, const QVariantList &valores)
{
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(m_base.superusuario(), sql, valores);
    if (!r.ok)
        qWarning("%s", qPrintable(r.mensaje));
    return r.valor;
}

// qWaitFor keeps processing events while it waits, which lets what the run's thread posts reach
// the model. It gives false if the run is still going after 60 seconds.
bool PruebaModeloSimulacion::esperar(ModeloSimulacion &m)
{
    return QTest::qWaitFor([&m] { return !m.corriendo(); }, 60000);
}

void PruebaModeloSimulacion::sinConexion()
{
    ConexionBd c = m_base.conexion();
    c.usuario = m_cuenta;
    // Built directly instead of through modelo(), to pass a wrong password.
    ModeloSimulacion m(c, u"no es la clave"_s);
    QCOMPARE(m.mensaje(), u"Sin conexión a la base del Laboratorio"_s);
    m.empezar();
    QVERIFY(!m.corriendo());
    // No hours could be read, so the start is refused for the missing range and no run begins.
    QCOMPARE(m.mensaje(), u"Elige las horas Desde y Hasta"_s);
}

// One row for each kind of unusable range: no start, no end, end before start, and both equal,
// which would leave a run of zero length.
void PruebaModeloSimulacion::rangoPorDefecto_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    QTest::newRow("sin desde") << QString() << u"2026-11-16 09:00"_s;
    QTest::newRow("sin hasta") << u"2026-11-16 09:00"_s << QString();
    QTest::newRow("al revés") << u"2026-11-16 09:00"_s << u"2026-11-16 08:00"_s;
    QTest::newRow("iguales") << u"2026-11-16 09:00"_s << u"2026-11-16 09:00"_s;
}

void PruebaModeloSimulacion::rangoPorDefecto()
{
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    const qlonglong id = simulacion(u"S"_s, grafoVacio(), desde, hasta);
    auto m = modelo();
    // The model opened the inserted simulation by itself, without a call to abrir.
    QVERIFY2(m->planeacionId() == id, qPrintable(m->mensaje()));
    // The first opening ran on the PC clock, before the hook was in place.
    QVERIFY(m_base.ejecutar(u"UPDATE lab.simulacion SET desde = nullif('%1', '')::timestamp AT TIME ZONE "
                            u"'Europe/Madrid', hasta = nullif('%2', '')::timestamp AT TIME ZONE 'Europe/Madrid'"_s
                                .arg(desde, hasta)));
    // Opening the same id again makes the model read the bad range once more, now with the fixed
    // clock.
    QVERIFY(m->abrir(id));
    // The shift A (06:00 to 14:00) holds the clock's 10:00.
    QCOMPARE(m->desdeTexto(), u"2026-11-16 06:00"_s);
    // Both ends are replaced together. In the row without a start, the stored end of 09:00 is
    // dropped as well, not kept as half of the new range.
    QCOMPARE(m->hastaTexto(), u"2026-11-16 14:00"_s);
    // The default is saved, not just shown: 14:00 less 06:00 gives 08:00:00.
    QCOMPARE(valor(u"SELECT hasta - desde FROM lab.simulacion WHERE id = ?"_s, {id}).toString(), u"08:00:00"_s);
    // Compares instants in UTC, so an hour stored under the wrong zone would show even though its
    // length is right.
    QCOMPARE(valor(u"SELECT desde = ?::timestamptz FROM lab.simulacion WHERE id = ?"_s,
                   {m->desde().toUTC().toString(Qt::ISODate), id})
                 .toBool(),
             true);
}

void PruebaModeloSimulacion::sinTurnos()
{
    // With the table under another name the shifts cannot be read, and the model must still arrive
    // at 06:00 to 14:00 for the clock's day.
    QVERIFY(m_base.ejecutar(u"ALTER TABLE scada.turno RENAME TO turno_aparte"_s));
    const qlonglong id = simulacion(u"S"_s, grafoVacio(), QString(), QString());
    auto m = modelo();
    // The first opening may have filled in a range, so one end is emptied again; a single missing
    // end is enough to ask for the default.
    QVERIFY(m_base.ejecutar(u"UPDATE lab.simulacion SET desde = NULL"_s));
    // The result is kept until the table has its name back. QVERIFY returns from the test when it
    // fails, and checking here would leave later tests without scada.turno.
    const bool abierta = m->abrir(id);
    QVERIFY(m_base.ejecutar(u"ALTER TABLE scada.turno_aparte RENAME TO turno"_s));
    QVERIFY(abierta);
    QCOMPARE(m->desdeTexto(), u"2026-11-16 06:00"_s);
    QCOMPARE(m->hastaTexto(), u"2026-11-16 14:00"_s);
}

void PruebaModeloSimulacion::parametrosSinLeer_data()
{
    QTest::addColumn<QString>("cambio");
    // An empty change means the opening alone is tested: it must not touch the stored row either.
    QTest::addRow("nada") << QString();
    QTest::addRow("desde") << u"desde"_s;
    QTest::addRow("hasta") << u"hasta"_s;
    QTest::addRow("intervalo") << u"intervalo"_s;
    QTest::addRow("semilla") << u"semilla"_s;
    QTest::addRow("otra corrida") << u"otraCorrida"_s;
}

// A simulation whose parameters cannot be read (their columns taken from
// the account; its graph still reads): the opening says why, in the Suite's
// words, and no change saves what the model holds over what is stored. It
// kept the last simulation's hours, and the next change wrote them, with
// its interval and seed, over this one's.
void PruebaModeloSimulacion::parametrosSinLeer()
{
    QFETCH(QString, cambio);
    const qlonglong primera = simulacion(u"Primera"_s, grafoVacio());
    const qlonglong otra = simulacion(u"Otra"_s, grafoVacio(), u"2026-11-18 14:00"_s, u"2026-11-18 20:00"_s);
    // Values unlike those of the first simulation, so that any of them written over this row would
    // show.
    QVERIFY(m_base.ejecutar(u"UPDATE lab.simulacion SET intervalo = 'horas', semilla = 77 WHERE id = %1"_s.arg(otra)));
    auto m = modelo();
    // The first simulation is opened beforehand so that the model holds hours of its own when the
    // unreadable one arrives.
    QVERIFY2(m->abrir(primera), qPrintable(m->mensaje()));
    QCOMPARE(m->desdeTexto(), u"2026-11-16 08:00"_s);
    // Joins the four parameters into one text. In SQL, || gives NULL if any part is NULL, so a
    // parameter that was emptied also breaks the comparison.
    const QString guardados = u"SELECT intervalo || ' ' || semilla || ' ' || to_char(desde AT TIME ZONE "
                              "'Europe/Madrid', 'YYYY-MM-DD HH24:MI') || ' ' || to_char(hasta AT TIME ZONE "
                              "'Europe/Madrid', 'YYYY-MM-DD HH24:MI') FROM lab.simulacion WHERE id = ?"_s;
    QCOMPARE(valor(guardados, {otra}).toString(), u"horas 77 2026-11-18 14:00 2026-11-18 20:00"_s);

    const QString rol = u"\"%1\""_s.arg(m_cuenta);
    // The right on the whole table has to go first, since a column grant only adds to it. Just
    // SELECT is taken away: the account can still write, so a mistaken save would not be stopped
    // by the base.
    QVERIFY(m_base.ejecutar(u"REVOKE SELECT ON lab.simulacion FROM %1; "
                            "GRANT SELECT (id, nombre, grafo, posiciones, modificada) ON lab.simulacion TO %1"_s.arg(rol)));
    // Gives the right back on every way out, including a failed check that returns early; the
    // later tests read this table with the same account.
    const auto devolver = qScopeGuard([&] {
        m_base.ejecutar(u"REVOKE SELECT (id, nombre, grafo, posiciones, modificada) ON lab.simulacion FROM %1; "
                        "GRANT SELECT ON lab.simulacion TO %1"_s.arg(rol));
    });
    // The opening succeeds because the graph is still readable. The model moves to the new id, and
    // its hours must be empty rather than those of the first simulation.
    QVERIFY2(m->abrir(otra), qPrintable(m->mensaje()));
    QCOMPARE(m->planeacionId(), otra);
    QCOMPARE(m->mensaje(), u"Tu cuenta ya no puede leer esta tabla"_s);
    QCOMPARE(m->desdeTexto(), QString());
    QCOMPARE(m->hastaTexto(), QString());

    // Created after the opening, so it counts only the signals of the change under test.
    QSignalSpy parametros(m.get(), &ModeloSimulacion::parametrosChanged);
    if (cambio == u"desde")
        QVERIFY(!m->setDesdeTexto(u"2026-11-17 07:30"_s));
    else if (cambio == u"hasta")
        QVERIFY(!m->setHastaTexto(u"2026-11-17 07:30"_s));
    else if (cambio == u"intervalo")
        m->setIntervalo(u"exacta"_s);
    else if (cambio == u"semilla")
        m->setSemilla(5);
    else if (cambio == u"otraCorrida")
        m->otraCorrida();
    if (!cambio.isEmpty()) {
        // Each attempt gives the reason again, announces no change, and in the case of otraCorrida
        // starts no run.
        QCOMPARE(m->mensaje(), u"Tu cuenta ya no puede leer esta tabla"_s);
        QCOMPARE(parametros.count(), 0);
        QVERIFY(!m->corriendo());
    }
    QCOMPARE(valor(guardados, {otra}).toString(), u"horas 77 2026-11-18 14:00 2026-11-18 20:00"_s);
}

// An empty second column means the text must be refused. Seconds are accepted but not shown:
// 07:30:45 reads back as 07:30.
void PruebaModeloSimulacion::horas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("leida");
    QTest::newRow("espacio") << u"2026-11-17 07:30"_s << u"2026-11-17 07:30"_s;
    QTest::newRow("segundos") << u"2026-11-17 07:30:45"_s << u"2026-11-17 07:30"_s;
    QTest::newRow("T") << u"2026-11-17T07:30"_s << u"2026-11-17 07:30"_s;
    QTest::newRow("T y segundos, con blancos") << u"  2026-11-17T07:30:45 \t"_s << u"2026-11-17 07:30"_s;
    QTest::newRow("día primero") << u"16/11/2026 08:00"_s << QString();
    QTest::newRow("vacía") << QString() << QString();
    QTest::newRow("sin hora") << u"2026-11-17"_s << QString();
}

void PruebaModeloSimulacion::horas()
{
    QFETCH(QString, texto);
    QFETCH(QString, leida);
    const qlonglong id = simulacion(u"S"_s, grafoVacio());
    auto m = modelo();
    const QString antes = m->desdeTexto();
    // The spy comes after the first opening, so an accepted text must give exactly one signal and
    // a refused one none.
    QSignalSpy parametros(m.get(), &ModeloSimulacion::parametrosChanged);
    const bool bien = m->setDesdeTexto(texto);
    QCOMPARE(bien, !leida.isEmpty());
    if (bien) {
        QCOMPARE(m->desdeTexto(), leida);
        QCOMPARE(parametros.count(), 1);
        // The accepted hour is saved at once, without a separate save; the base is read in Madrid
        // time to match what the model holds.
        QCOMPARE(valor(u"SELECT to_char(desde AT TIME ZONE 'Europe/Madrid', 'YYYY-MM-DD HH24:MI') FROM lab.simulacion WHERE id = ?"_s, {id})
                     .toString(),
                 m->desde().toString(u"yyyy-MM-dd HH:mm"_s));
    } else {
        // A refused text leaves the earlier hour in place and explains the expected format.
        QCOMPARE(m->desdeTexto(), antes);
        QCOMPARE(m->mensaje(), u"Escribe la hora así: 2026-11-16 08:00"_s);
        QCOMPARE(parametros.count(), 0);
    }
}

void PruebaModeloSimulacion::hastaAntesDeDesde()
{
    const qlonglong id = simulacion(u"S"_s, grafoVacio());
    auto m = modelo();
    // The end is accepted although it falls before the 08:00 start: the order of the two is not
    // checked when one is set. The next opening finds the range unusable and puts the shift's
    // hours in its place.
    QVERIFY(m->setHastaTexto(u"2026-11-16 07:00"_s));
    QCOMPARE(m->hastaTexto(), u"2026-11-16 07:00"_s);
    QVERIFY(m->abrir(id));
    QCOMPARE(m->desdeTexto(), u"2026-11-16 06:00"_s);
    QCOMPARE(m->hastaTexto(), u"2026-11-16 14:00"_s);
}

void PruebaModeloSimulacion::intervaloYFilas()
{
    const qlonglong id = simulacion(u"S"_s, grafoDeLinea(60));
    auto m = modelo();
    QSignalSpy parametros(m.get(), &ModeloSimulacion::parametrosChanged);
    QSignalSpy datos(m.get(), &ModeloSimulacion::datosChanged);
    const int version = m->version();
    // The first three are not valid intervals (the capital letter counts), and exacta is the one
    // already set. None of them may signal, raise the version or mark the graph as changed.
    for (const QString &otro : {u"Horas"_s, u"dias"_s, QString(), u"exacta"_s})
        m->setIntervalo(otro);
    // 4 and 9 are not accepted as row counts and leave the node as it was, while 7 further down
    // is.
    m->fijarFilas(u"v"_s, 4);
    m->fijarFilas(u"v"_s, 9);
    QCOMPARE(parametros.count(), 0);
    QCOMPARE(datos.count(), 0);
    QCOMPARE(m->version(), version);
    QVERIFY(!m->hayCambios());

    m->setIntervalo(u"horas"_s);
    QCOMPARE(m->intervalo(), u"horas"_s);
    QCOMPARE(m->version(), version + 1);
    // The interval goes straight to its column in the base, unlike the row count below, which is
    // part of the graph and stays as a pending change.
    QCOMPARE(valor(u"SELECT intervalo FROM lab.simulacion WHERE id = ?"_s, {id}).toString(), u"horas"_s);
    m->fijarFilas(u"v"_s, 7);
    QCOMPARE(m->version(), version + 2);
    QVERIFY(m->hayCambios());
    for (const QVariant &n : m->nodos()) {
        if (n.toMap().value(u"id"_s) == u"v"_s)
            QCOMPARE(n.toMap().value(u"params"_s).toMap().value(u"filas"_s).toInt(), 7);
    }
}

void PruebaModeloSimulacion::crearYCopiar()
{
    auto m = modelo();
    // An empty local base gets a first simulation of its own.
    QCOMPARE(m->planeacionNombre(), u"Simulación 1"_s);
    // The name is stored without the blanks around it.
    QVERIFY(m->nueva(u"  Línea A "_s));
    QCOMPARE(m->planeacionNombre(), u"Línea A"_s);
    const qlonglong id = m->planeacionId();
    QVERIFY(m->setDesdeTexto(u"2026-11-20 06:00"_s));
    QVERIFY(m->setHastaTexto(u"2026-11-20 07:00"_s));
    m->setSemilla(77);
    m->setIntervalo(u"horas"_s);
    // The first simulation made by the model itself, plus Línea A.
    QCOMPARE(m->planeaciones().size(), 2);

    // Blanks are trimmed before the name is compared, so this one clashes. The message repeats the
    // name as typed, which is why it has two spaces, and the open simulation stays the same.
    QVERIFY(!m->nueva(u" Línea A"_s));
    QCOMPARE(m->mensaje(), u"Ya hay una simulación llamada  Línea A"_s);
    QCOMPARE(m->planeacionId(), id);

    // The copy takes its hours, seed and interval from the simulation with the given id, so the
    // changes made above must already be saved.
    QVERIFY(m->nueva(u"Copia"_s, u"otra"_s, QString(), id));
    QVERIFY(m->planeacionId() != id);
    QCOMPARE(m->desdeTexto(), u"2026-11-20 06:00"_s);
    QCOMPARE(m->hastaTexto(), u"2026-11-20 07:00"_s);
    QCOMPARE(m->semilla(), 77);
    QCOMPARE(m->intervalo(), u"horas"_s);

    // No row has this id. The failed copy must leave nothing behind: the count stays at 3, with
    // Simulación 1, Línea A and Copia.
    QVERIFY(!m->nueva(u"Otra copia"_s, u"otra"_s, QString(), id + 1000));
    QCOMPARE(m->mensaje(), u"No se encontró la simulación a copiar"_s);
    QCOMPARE(valor(u"SELECT count(*) FROM lab.simulacion"_s).toInt(), 3);
}

void PruebaModeloSimulacion::corrida()
{
    // 3600 seconds at one piece per second: the 3600 that the checks below expect.
    simulacion(u"S"_s, grafoDeLinea(1), u"2026-11-16 08:00"_s, u"2026-11-16 09:00"_s);
    auto m = modelo();
    QCOMPARE(m->historialTotalDe(u"v"_s), 0);
    QList<double> avances;
    connect(m.get(), &ModeloSimulacion::progresoChanged, m.get(), [&] { avances.append(m->progreso()); });
    QSignalSpy resultados(m.get(), &ModeloLienzo::resultadosChanged);
    const int version = m->version();
    m->empezar();
    // empezar returns while the run is still going; its results arrive later through the event
    // loop.
    QVERIFY(m->corriendo());
    QCOMPARE(m->mensaje(), u"Simulando…"_s);
    // A second start and an opening wait for the run.
    m->empezar();
    // Refused even for the simulation that is already open.
    QVERIFY(!m->abrir(m->planeacionId()));
    QCOMPARE(m->mensaje(), u"Espera a que termine la simulación (o detenla)"_s);
    QVERIFY(esperar(*m));
    QVERIFY2(m->errorSimulacion().isEmpty(), qPrintable(m->errorSimulacion()));
    QCOMPARE(m->mensaje(), u"3600 piezas simuladas"_s);
    QCOMPARE(m->progreso(), 1.0);
    // One step in the version and one results signal, although empezar was called twice: the
    // second call did not queue another run.
    QCOMPARE(m->version(), version + 1);
    QCOMPARE(resultados.count(), 1);
    // Progress must come in several steps, never go back and never pass 1.
    QVERIFY(avances.size() > 3);
    for (int i = 1; i < avances.size(); ++i)
        QVERIFY(avances.at(i) >= avances.at(i - 1) && avances.at(i) <= 1.0);

    QCOMPARE(m->historialTotalDe(u"v"_s), 3600);
    const QVariantMap textos = m->resultados();
    QCOMPARE(textos.value(u"g"_s).toMap().value(u"texto"_s).toString(), u"3600 piezas · 0 rechazos"_s);
    QCOMPARE(textos.value(u"v"_s).toMap().value(u"texto"_s).toString(), u"3600 piezas"_s);
    QCOMPARE(textos.value(u"c"_s).toMap().value(u"texto"_s).toString(), u"E1: 3600"_s);
    QCOMPARE(textos.value(u"v0"_s).toMap().value(u"texto"_s).toString(), u"0 piezas"_s);
    // A view that received nothing gives empty answers, not rows without data.
    QCOMPARE(m->filasDe(u"v0"_s, 3), QVariantList());
    QCOMPARE(m->filaDe(u"v0"_s, 0), QVariantMap());
    QCOMPARE(m->filaDe(u"v"_s, -1), QVariantMap());
    // Rows count from 0 while n counts from 1, so the last valid row is 3599 and holds piece 3600.
    // Asking outside that range gives an empty map.
    QCOMPARE(m->filaDe(u"v"_s, 3600), QVariantMap());
    QCOMPARE(m->filaDe(u"v"_s, 3599).value(u"n"_s).toLongLong(), 3600);

    const QVariantList exactas = m->filasDe(u"v"_s, 3);
    QCOMPARE(exactas.size(), 3);
    // The last of the three rows is piece 3600, which comes out at 09:00:00 exactly: the end of
    // the range is included.
    QCOMPARE(exactas.at(2).toMap().value(u"hora"_s).toDateTime(), QDateTime(QDate(2026, 11, 16), QTime(9, 0)));
    // The finished run is regrouped without running again. Pieces from 08:00:01 to 08:59:59 make
    // 3599 in the first hour, and the one at 09:00:00 falls alone in the next, so there are two
    // rows although three were asked for.
    m->setIntervalo(u"horas"_s);
    const QVariantList porHora = m->filasDe(u"v"_s, 3);
    QCOMPARE(porHora.size(), 2);
    QCOMPARE(porHora.at(0).toMap().value(u"hora"_s).toDateTime(), QDateTime(QDate(2026, 11, 16), QTime(8, 0)));
    QCOMPARE(porHora.at(0).toMap().value(u"agentes"_s).toLongLong(), 3599);
    QCOMPARE(porHora.at(1).toMap().value(u"agentes"_s).toLongLong(), 1);
}

void PruebaModeloSimulacion::detener()
{
    // Two days at one piece per second would be 172800 pieces, so a smaller total shows that the
    // run was cut short.
    simulacion(u"S"_s, grafoDeLinea(1), u"2026-11-16 00:00"_s, u"2026-11-18 00:00"_s);
    auto m = modelo();
    m->empezar();
    m->detener();
    QVERIFY(esperar(*m));
    QCOMPARE(m->mensaje(), u"Simulación detenida"_s);
    // A stopped run also leaves the progress at its end value.
    QCOMPARE(m->progreso(), 1.0);
    QVERIFY(m->historialTotalDe(u"v"_s) < 172800);
}

void PruebaModeloSimulacion::otraCorrida()
{
    simulacion(u"S"_s, grafoDeLinea(60));
    auto m = modelo();
    m->setSemilla(5);
    // Repeated because each new seed is drawn from the one before or by chance; every time it must
    // differ, stay in range and be saved.
    for (int i = 0; i < 3; ++i) {
        const int antes = m->semilla();
        m->otraCorrida();
        QVERIFY(m->semilla() != antes);
        QVERIFY(m->semilla() >= 1 && m->semilla() <= 1999999999);
        QVERIFY(m->corriendo());
        // While running another run does nothing, not even change the seed.
        const int ahora = m->semilla();
        m->otraCorrida();
        QCOMPARE(m->semilla(), ahora);
        QVERIFY(esperar(*m));
        QCOMPARE(valor(u"SELECT semilla FROM lab.simulacion WHERE id = ?"_s, {m->planeacionId()}).toInt(), ahora);
    }
}

void PruebaModeloSimulacion::corridaFallida()
{
    simulacion(u"S"_s, grafoDeLinea(60));
    auto m = modelo();
    // A good run first, so there are states and results that the failed one has to clear.
    m->empezar();
    QVERIFY(esperar(*m));
    QVERIFY(!m->estados().isEmpty());
    // A generator with no pause between pieces is refused by the runner.
    m->fijarParam(u"g"_s, u"cada"_s, 0);
    m->empezar();
    QVERIFY(esperar(*m));
    QCOMPARE(m->errorSimulacion(), u"El Generador necesita una pieza cada 1 segundo o más (cada)"_s);
    QCOMPARE(m->mensaje(), m->errorSimulacion());
    // Nothing of the earlier run may remain, or it would pass for the result of the graph that was
    // just refused.
    QVERIFY(m->estados().isEmpty());
    QVERIFY(m->resultados().isEmpty());
    QCOMPARE(m->filasDe(u"v"_s, 3), QVariantList());
    QCOMPARE(m->historialTotalDe(u"v"_s), 0);
}

void PruebaModeloSimulacion::sinConexionEnLaCorrida()
{
    simulacion(u"S"_s, grafoDeLinea(60));
    auto m = modelo();
    m->empezar();
    QVERIFY(esperar(*m));
    // The next run asks this provider for the password and opens its own connection with it, so a
    // wrong one makes the run fail even though the model connected well before.
    m->setProveedorContrasena([] { return u"otra clave"_s; });
    m->empezar();
    QVERIFY(esperar(*m));
    QCOMPARE(m->errorSimulacion(), u"Sin conexión a la base del Laboratorio"_s);
    QVERIFY(m->estados().isEmpty());
}

void PruebaModeloSimulacion::nodoBorradoDuranteLaCorrida()
{
    simulacion(u"S"_s, grafoDeLinea(1), u"2026-11-16 06:00"_s, u"2026-11-16 14:00"_s);
    auto m = modelo();
    m->empezar();
    // The run already has its own copy of the graph, so removing the node does not disturb it. The
    // result for c still arrives, but with no text, and v keeps its 8 × 3600 = 28800 pieces.
    m->borrarNodo(u"c"_s);
    QVERIFY(esperar(*m));
    QVERIFY2(m->errorSimulacion().isEmpty(), qPrintable(m->errorSimulacion()));
    QVERIFY(m->resultados().contains(u"c"_s));
    QCOMPARE(m->resultados().value(u"c"_s).toMap().value(u"texto"_s).toString(), QString());
    QCOMPARE(m->historialTotalDe(u"v"_s), 28800);
}

void PruebaModeloSimulacion::destruidoDuranteLaCorrida()
{
    // Nine days, 777600 pieces, so that the run is still busy when the model is destroyed.
    simulacion(u"S"_s, grafoDeLinea(1), u"2026-11-01 00:00"_s, u"2026-11-10 00:00"_s);
    auto m = modelo();
    // The run's connection is named after the model's address, which has to be taken before the
    // reset.
    const QString conexion = u"lab_sim_%1"_s.arg(reinterpret_cast<quintptr>(m.get()));
    m->empezar();
    QVERIFY(m->corriendo());
    // Let some progress reach the queue before the model goes.
    QTest::qWait(50);
    m.reset();
    // Checked right after the reset: by the time the destructor returns, the run must have closed
    // and removed its connection.
    QVERIFY(!QSqlDatabase::contains(conexion));
    // What the run posted late is dropped with the model.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// The run's copy of the password is zeros once its thread has removed its
// connection, and the model's own once the model is done with it; the caller's
// text stays its own.
void PruebaModeloSimulacion::contrasenaBorrada_data()
{
    QTest::addColumn<bool>("proveedor");
    QTest::addRow("su propia copia") << false;
    QTest::addRow("la de la sesión") << true;
}

void PruebaModeloSimulacion::contrasenaBorrada()
{
    QFETCH(bool, proveedor);
    simulacion(u"S"_s, grafoDeLinea(1), u"2026-11-16 08:00"_s, u"2026-11-16 09:00"_s);
    const QString origen = m_base.claveRoles();
    // Built from the characters, so it has a buffer of its own and does not share the one held by
    // the test base.
    const QString clave(origen.constData(), origen.size());
    // What a wiped copy looks like: the same length, with each character at zero.
    const QString ceros(clave.size(), QChar(0));
    VigiaClave vigia;
    int antes = 0;
    {
        ConexionBd c = m_base.conexion();
        c.usuario = m_cuenta;
        ModeloSimulacion m(c, clave);
        m.setReloj([] { return kRelojSim; });
        // The caller's text has no other holder, so the model made a real copy. If they shared a
        // buffer, wiping one would concern the other.
        QVERIFY(clave.isDetached());
        // The list read apart at connection time wipes its own copy on its
        // thread, once it is done.
        QVERIFY(QTest::qWaitFor([&m] { return !m.leyendo(); }, 3 * kEsperaSentenciaMs));
        // Counted after the list read has wiped its copy, so the differences below belong only to
        // the model and the run.
        antes = vigia.veces();
        // The model's own copy goes at once only when no connection shares it.
        const int alCambiar = proveedor && !QSqlDatabase::contains(m.nombreConexion()) ? 1 : 0;
        if (proveedor)
            m.setProveedorContrasena([origen] { return origen; });
        QCOMPARE(vigia.veces() - antes, alCambiar);
        m.empezar();
        QVERIFY(esperar(m));
        QVERIFY2(m.errorSimulacion().isEmpty(), qPrintable(m.errorSimulacion()));
        // The run adds exactly one wipe, its own copy, in either case.
        QCOMPARE(vigia.veces() - antes, alCambiar + 1);
        QVERIFY(vigia.borroCeros(clave.size()));
    }
    // The block above has ended and the model with it, so a copy it still held has been wiped by
    // now.
    vigia.soltar();
    // Two wipes beyond the earlier ones: the run's copy and the model's own, whether that went at
    // the change of provider or at destruction. With antes at 1, the list holds three texts of
    // zeros.
    QCOMPARE(vigia.borradas(), QStringList(antes + 2, ceros));
    // The caller's password must come through intact.
    QVERIFY(!clave.contains(QChar(0)));
}

// No window system is needed, but there is still an application object, whose event loop the waits
// above depend on.
QTEST_GUILESS_MAIN(PruebaModeloSimulacion)
#include "PruebaModeloSimulacion.moc"
