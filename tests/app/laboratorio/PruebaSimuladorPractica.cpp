// The practice line's worker on a database like the local base (owned by a
// real non-superuser account, its default zone not UTC): preparing schema
// practica, its lock, restarting a run, loading the line and the history rows
// it writes, and names from editable rows that must never reach SQL unquoted.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "laboratorio/SimuladorPractica.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The local base's own zone in these tests: 06:00 there is 12:00 UTC.
const QString kZonaBase = u"America/Mexico_City"_s;
// The clock a fresh run is expected to have. Stop times in the tests are offsets from it: 1800
// seconds is the 12:30Z written in SQL, and 7200 seconds is 14:00Z.
const QDateTime kInicioUtc(QDate(2026, 11, 26), QTime(12, 0), Qt::UTC);

// These bytes serve two purposes: avanzarYGuardar stores them in corrida.estado, and the tests
// compare them to show that the whole model survived a reload or a rollback.
QByteArray jsonDeLinea(const EstadoLinea &l)
{
    return QJsonDocument(estadoAJson(l)).toJson(QJsonDocument::Compact);
}

} // namespace

// A test takes a worker from simulador (connected, nothing prepared) or preparado (schema ready,
// line loaded), moves its model with avanzarYGuardar and checks the database through valor, which
// logs in as the superuser and not as the worker. Machine indexes into maquinas and estados()
// count from 0, so 0 is CORTADORA, 1 ABOCARDADORA and 2 DOBLADORA.
class PruebaSimuladorPractica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void baseNueva_data();
    void baseNueva();
    void dosVeces();
    void comentarioCambiado();
    void sinRelojInicio();
    void practicaAjena_data();
    void practicaAjena();
    void candado();
    void reinicio_data();
    void reinicio();
    void reinicioSinRelojInicio();
    void estacionesHostiles();
    void mensajesCarga_data();
    void mensajesCarga();
    void noCoincide();
    void recarga();
    void valoresPropios();
    void columnasSaltadas();
    void nombresHostilesCarga();
    void paradaGanaAlJson();
    void codigoAlarma();
    void nConsecutivo();

private:
    std::unique_ptr<SimuladorPractica> simulador(const QString &zona = {});
    std::unique_ptr<SimuladorPractica> preparado();
    bool avanzarYGuardar(SimuladorPractica &s, double segundos, QList<CambioMaquina> *cambios = nullptr);
    QVariant valor(const QString &sql, const QVariantList &valores = {});
    // Dereferences the loaded line without checking it, so call it only once the worker has loaded
    // one, as preparado does.
    static DatosLinea &linea(SimuladorPractica &s) { return *s.m_linea; }
    static QString preparar(SimuladorPractica &s) { return s.prepararEsquema(); }

    BaseDePrueba m_base{u"lab_practica"_s};
    // The role that owns the test database and that the workers log in as; filled once in
    // initTestCase.
    QString m_cuenta;
    // Numbers the connection names. Qt keeps connections in a registry keyed by name, and candado
    // has two workers alive at once, so a repeated name would take the connection away from the
    // first.
    int m_conexiones = 0;
};

// Runs once, before any worker connects. A failure here makes the remaining tests pointless, and
// Qt Test then skips them.
void PruebaSimuladorPractica::initTestCase()
{
    REQUIERE_BASE(m_base);
    m_cuenta = m_base.crearRol(u"local"_s);
    QVERIFY(!m_cuenta.isEmpty());
    const QString base = citarIdentificador(m_base.nombre());
    // The worker logs in as this role and must create schema practica; owning the database gives
    // it that right without being a superuser.
    QVERIFY(m_base.ejecutar(u"ALTER DATABASE %1 OWNER TO %2"_s.arg(base, citarIdentificador(m_cuenta))));
    // A database setting applies to sessions opened afterwards, so it has to be in place before
    // the first worker connects.
    QVERIFY(m_base.ejecutar(u"ALTER DATABASE %1 SET TimeZone = '%2'"_s.arg(base, kZonaBase)));
}

// Qt Test calls this before each test and before each data row, so every case starts with no
// schema practica. The table public.victima is the bait for the hostile names: its comment carries
// the same marks as a practice table, so a check that looked only at the comment would accept it,
// and its single row with x = 1 shows whether it was touched.
void PruebaSimuladorPractica::init()
{
    QVERIFY(m_base.ejecutar(u"SET client_min_messages = warning; DROP SCHEMA IF EXISTS practica CASCADE; "
                            u"DROP TABLE IF EXISTS public.victima; CREATE TABLE public.victima (x int); "
                            u"INSERT INTO public.victima VALUES (1); "
                            u"COMMENT ON TABLE public.victima IS 'ulmavera:practica;solo-agregar'"_s));
}

// Returns a worker whose connection is open but whose schema is not prepared, or null if the
// connection or the zone fails. The connection is opened here under the same name the worker was
// given, so the worker finds it in Qt's registry. A non-empty zona replaces the database's default
// zone for that session only.
std::unique_ptr<SimuladorPractica> PruebaSimuladorPractica::simulador(const QString &zona)
{
    ConexionBd c = m_base.conexion();
    c.usuario = m_cuenta;
    const QString nombre = u"practica_prueba_%1"_s.arg(++m_conexiones);
    auto s = std::make_unique<SimuladorPractica>(c, nombre, 1000);
    s->fijarContrasena(m_base.claveRoles());
    QString error;
    if (!c.abrir(nombre, &error, m_base.claveRoles())) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    if (!zona.isEmpty()) {
        // SET lasts for one session, so it must run on the worker's own connection. The false
        // argument stops Qt from opening the connection as a side effect of looking it up.
        QSqlQuery q(QSqlDatabase::database(nombre, false));
        if (!q.exec(u"SET TimeZone = '%1'"_s.arg(zona)))
            return nullptr;
    }
    return s;
}

// A worker with its schema prepared and its line loaded, or null after logging why; callers check
// the pointer before they use linea(). When the result is not kept, as in QVERIFY(preparado()),
// the worker is destroyed at the end of that statement and only its effect on the database
// remains.
std::unique_ptr<SimuladorPractica> PruebaSimuladorPractica::preparado()
{
    auto s = simulador();
    if (!s)
        return nullptr;
    const QString mensaje = s->prepararEsquema();
    if (!mensaje.isEmpty()) {
        qWarning("%s", qPrintable(mensaje));
        return nullptr;
    }
    return s;
}

// What a step of the worker does with the model: the rows, then the clock
// and the state.
bool PruebaSimuladorPractica::avanzarYGuardar(SimuladorPractica &s, double segundos, QList<CambioMaquina> *cambios)
{
    DatosLinea &l = linea(s);
    // Zero seconds is a useful step too: it brings out the first rows of a new line, or the
    // changes a newly set stop causes, without moving the clock.
    const QList<CambioMaquina> eventos = l.estado->avanzar(segundos);
    if (cambios)
        *cambios = eventos;
    QString error;
    // If the rows fail, the clock and the state are not saved, so the saved state does not run
    // ahead of the history tables.
    if (!s.escribirRenglones(eventos, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(s.m_nombreConexion, false));
    // Clock and state go in one UPDATE, so a later load cannot find one without the other. The
    // state is bound as text and cast, since Qt has no jsonb type of its own.
    q.prepare(u"UPDATE practica.corrida SET reloj = ?, estado = ?::jsonb WHERE id = 1"_s);
    q.addBindValue(l.estado->reloj());
    q.addBindValue(QString::fromUtf8(jsonDeLinea(*l.estado)));
    if (!q.exec()) {
        qWarning("%s", qPrintable(SimuladorPractica::textoErrorSql(q.lastError())));
        return false;
    }
    return true;
}

// Runs one query as the superuser and returns its value. Being outside the worker's session, it
// sees only what the worker has committed. A failed query is logged here and left for the caller's
// comparison to catch.
QVariant PruebaSimuladorPractica::valor(const QString &sql, const QVariantList &valores)
{
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(m_base.superusuario(), sql, valores);
    if (!r.ok)
        qWarning("%s", qPrintable(r.mensaje));
    return r.valor;
}

// The start must be 06:00 in the database's zone whatever zone the session uses. Read in the Tokyo
// session's zone, 06:00 would be 21:00 UTC of the day before.
void PruebaSimuladorPractica::baseNueva_data()
{
    QTest::addColumn<QString>("zona");
    QTest::addRow("la zona de la base") << QString();
    QTest::addRow("conexión en Tokio") << u"Asia/Tokyo"_s;
    QTest::addRow("conexión en UTC") << u"UTC"_s;
}

void PruebaSimuladorPractica::baseNueva()
{
    QFETCH(QString, zona);
    auto s = simulador(zona);
    QVERIFY(s);
    QCOMPARE(s->prepararEsquema(), QString());
    // The expected start is worked out by the server from the zone's name, so the check does not
    // depend on the zone of the session that runs it. The state is NULL because no step has been
    // taken yet.
    QVERIFY(valor(u"SELECT reloj = timestamp '2026-11-26 06:00' AT TIME ZONE '%1' AND reloj_inicio = reloj "
                  u"AND velocidad = 60 AND NOT corriendo AND semilla = 20261201 AND estado IS NULL "
                  u"FROM practica.corrida"_s.arg(kZonaBase))
                .toBool());
    QCOMPARE(valor(u"SELECT obj_description('practica'::regnamespace, 'pg_namespace')"_s).toString(),
             u"ulmavera:practica"_s);
    QCOMPARE(valor(u"SELECT string_agg(obj_description(format('practica.%I', tabla)::regclass, 'pg_class'), '|' "
                   u"ORDER BY orden) FROM practica.maquina"_s)
                 .toString(),
             u"ulmavera:practica;solo-agregar;estacion=CORTADORA|ulmavera:practica;solo-agregar;estacion=ABOCARDADORA|"
             u"ulmavera:practica;solo-agregar;estacion=DOBLADORA|ulmavera:practica;solo-agregar;estacion=INSERCIONES|"
             u"ulmavera:practica;solo-agregar;estacion=PRUEBAS-FUGA|"
             u"ulmavera:practica;solo-agregar;estacion=ENSAMBLE-FINAL"_s);
    // The exact comparison leaves out the six machine tables, whose comments have more labels, and
    // counts only the tables that hold the line's settings and state.
    QCOMPARE(valor(u"SELECT count(*) FROM pg_class WHERE relnamespace = 'practica'::regnamespace AND relkind = 'r' "
                   u"AND obj_description(oid, 'pg_class') = 'ulmavera:practica'"_s)
                 .toInt(),
             5);
    QCOMPARE(valor(u"SELECT count(*) FROM practica.columna_propia"_s).toInt(), 30);
    // The backslash makes the underscore literal; in LIKE a bare one would match any character.
    // One index for each machine table gives six.
    QCOMPARE(valor(u"SELECT count(*) FROM pg_indexes WHERE schemaname = 'practica' AND indexname LIKE '%\\_ts'"_s)
                 .toInt(),
             6);
    // The account must end up owning practica and no other schema, so this would catch one created
    // on the side.
    QCOMPARE(valor(u"SELECT string_agg(nspname, ',') FROM pg_namespace WHERE nspowner = "
                   u"(SELECT oid FROM pg_roles WHERE rolname = ?)"_s,
                   {m_cuenta})
                 .toString(),
             u"practica"_s);

    const DatosLinea &l = linea(*s);
    QCOMPARE(l.maquinas.size(), 6);
    QCOMPARE(l.maquinas.at(2).nombre, u"Dobladora"_s);
    QCOMPARE(l.codigos.esperaKanban, 8);
    QCOMPARE(l.parametros.piezasContenedor, 5);
    QVERIFY(l.estado);
    // The model starts from the row just written: the same instant as reloj, and below the same
    // seed as the semilla column.
    QCOMPARE(l.estado->reloj(), kInicioUtc);
    QCOMPARE(l.estado->semilla(), 20261201u);
    QCOMPARE(l.estado->limiteKanban(), 30);
    QCOMPARE(s->m_velocidad, 60);
    // The eight fixed columns come first, then the machine's five own columns in alphabetical
    // order, which makes thirteen placeholders. Values must be bound in this order. The id is
    // absent because the identity numbers it, and each name is quoted separately so that a dot or
    // a quote inside it cannot change the statement.
    QCOMPARE(l.maquinas.at(0).sqlInsertar,
             uR"(INSERT INTO "practica"."cortadora" ("estacion_id", "n", "ts", "tipo", "piezas_buenas", )"
             uR"("piezas_malas", "estado_plc", "codigo_alarma", "corriente_corte_a", "longitud_corte_mm", )"
             uR"("temp_aceite_c", "velocidad_cuchilla_rpm", "vibracion_mms") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, )"
             uR"(?, ?, ?))"_s);
    // The first rows of a new line go in at the worker's first step.
    QCOMPARE(valor(u"SELECT count(*) FROM practica.cortadora"_s).toInt(), 0);
}

// Preparing an existing schema may add what is missing but must keep what somebody edited by hand,
// as well as the run and its history.
void PruebaSimuladorPractica::dosVeces()
{
    auto s = preparado();
    QVERIFY(s);
    QVERIFY(avanzarYGuardar(*s, 600));
    QVERIFY(m_base.ejecutar(u"UPDATE practica.demanda SET demanda_pzas_hora = 77; "
                            u"UPDATE practica.columna_propia SET centro = 1 WHERE columna = 'vibracion_mms'; "
                            u"DELETE FROM practica.estado WHERE codigo = 2"_s));
    // Hashes the rows as text, sorted by that text, so the physical order of rows after an UPDATE
    // does not matter. It covers the settings, one history table and the comment of each relation
    // in the schema; a missing comment becomes '-' so that string_agg does not drop it.
    const QString foto = u"SELECT md5(string_agg(t::text, '|' ORDER BY t::text)) FROM ("
                         u"SELECT row_to_json(c)::text t FROM practica.corrida c UNION ALL "
                         u"SELECT row_to_json(d)::text FROM practica.demanda d UNION ALL "
                         u"SELECT row_to_json(m)::text FROM practica.maquina m UNION ALL "
                         u"SELECT row_to_json(e)::text FROM practica.estado e UNION ALL "
                         u"SELECT row_to_json(p)::text FROM practica.columna_propia p UNION ALL "
                         u"SELECT row_to_json(h)::text FROM practica.dobladora h UNION ALL "
                         u"SELECT coalesce(obj_description(oid, 'pg_class'), '-') FROM pg_class "
                         u"WHERE relnamespace = 'practica'::regnamespace) x"_s;
    const QString antes = valor(foto).toString();
    // The first worker has to go before another prepares, because its connection holds the line's
    // lock.
    s.reset();

    auto otro = preparado();
    QVERIFY(otro);
    // MICROPARO came back (a missing initial row is inserted again); nothing else moved.
    QVERIFY(m_base.ejecutar(u"DELETE FROM practica.estado WHERE codigo = 2"_s));
    QCOMPARE(valor(foto).toString(), antes);
    // The edited demand reaches the loaded model too, not only the table.
    QCOMPARE(linea(*otro).parametros.demandaPzasHora, 77.0);
}

// Preparing writes the machine tables' comments again, whether they were changed or removed.
// cargarLinea alone does not repair them: it refuses such a table, as mensajesCarga shows.
void PruebaSimuladorPractica::comentarioCambiado()
{
    QVERIFY(preparado());
    QVERIFY(m_base.ejecutar(u"COMMENT ON TABLE practica.dobladora IS 'cambiado a mano'; "
                            u"COMMENT ON TABLE practica.cortadora IS NULL"_s));
    QVERIFY(preparado());
    QCOMPARE(valor(u"SELECT obj_description('practica.dobladora'::regclass, 'pg_class') || '|' || "
                   u"obj_description('practica.cortadora'::regclass, 'pg_class')"_s)
                 .toString(),
             u"ulmavera:practica;solo-agregar;estacion=DOBLADORA|ulmavera:practica;solo-agregar;estacion=CORTADORA"_s);
}

// When the start column is missing, preparing adds it and fills it with the run's fixed first
// instant, not with the current clock. The clock is moved five hours first so the two can be told
// apart: the start must be 06:00 and the clock 11:00, local time.
void PruebaSimuladorPractica::sinRelojInicio()
{
    QVERIFY(preparado());
    // A base prepared before the run's start had a column of its own.
    QVERIFY(m_base.ejecutar(u"ALTER TABLE practica.corrida DROP COLUMN reloj_inicio; "
                            u"UPDATE practica.corrida SET reloj = reloj + interval '5 hours'"_s));
    QVERIFY(preparado());
    QVERIFY(valor(u"SELECT reloj_inicio = timestamp '2026-11-26 06:00' AT TIME ZONE '%1' "
                  u"AND reloj = reloj_inicio + interval '5 hours' FROM practica.corrida"_s.arg(kZonaBase))
                .toBool());
    // A start somebody set is kept.
    QVERIFY(m_base.ejecutar(u"UPDATE practica.corrida SET reloj_inicio = '2030-01-01 00:00Z'"_s));
    QVERIFY(preparado());
    QCOMPARE(valor(u"SELECT reloj_inicio = '2030-01-01 00:00Z' FROM practica.corrida"_s).toBool(), true);
}

// Near misses of the schema's mark. Only the exact text counts, so another capital letter or an
// extra label makes the schema foreign. The values bring their own SQL quotes because NULL must go
// in without them.
void PruebaSimuladorPractica::practicaAjena_data()
{
    QTest::addColumn<QString>("comentario");
    QTest::addRow("sin comentario") << u"NULL"_s;
    QTest::addRow("otro comentario") << u"'nuestro'"_s;
    QTest::addRow("otra mayúscula") << u"'Ulmavera:practica'"_s;
    QTest::addRow("con más etiquetas") << u"'ulmavera:practica;otra'"_s;
}

// The foreign schema belongs to the worker's own account, so permissions cannot be what stops it;
// the comment alone must.
void PruebaSimuladorPractica::practicaAjena()
{
    QFETCH(QString, comentario);
    QVERIFY(m_base.ejecutar(u"CREATE SCHEMA practica AUTHORIZATION %1; CREATE TABLE practica.corrida (x int); "
                            u"INSERT INTO practica.corrida VALUES (7); COMMENT ON SCHEMA practica IS %2"_s.arg(
                                citarIdentificador(m_cuenta), comentario)));
    auto s = simulador();
    QVERIFY(s);
    QCOMPARE(s->prepararEsquema(), u"Ya existe un esquema practica que no es de Ulmavera. No se tocó."_s);
    QCOMPARE(valor(u"SELECT string_agg(x::text, ',') FROM practica.corrida"_s).toString(), u"7"_s);
    // pg_class also lists indexes, sequences and views, so a count of 1 shows that nothing of the
    // kind was added beside the original table.
    QCOMPARE(valor(u"SELECT count(*) FROM pg_class WHERE relnamespace = 'practica'::regnamespace"_s).toInt(), 1);
    // It did not take the line's lock either.
    QCOMPARE(valor(u"SELECT pg_try_advisory_lock(hashtext('ulmavera:practica'))"_s).toBool(), true);
    // A session's advisory lock does not end with the statement, and dropping the schema in init
    // does not release it. Left held, it would make later tests find the line busy.
    QVERIFY(m_base.ejecutar(u"SELECT pg_advisory_unlock(hashtext('ulmavera:practica'))"_s));
}

// One line per database: the lock is tried before anything is created, so a refused worker leaves
// no schema behind.
void PruebaSimuladorPractica::candado()
{
    // The superuser's session plays the other line by taking the same key the worker uses.
    QVERIFY(m_base.ejecutar(u"SELECT pg_advisory_lock(hashtext('ulmavera:practica'))"_s));
    auto s = simulador();
    QVERIFY(s);
    QCOMPARE(s->prepararEsquema(), u"Ya hay una línea de práctica corriendo en esta base."_s);
    QCOMPARE(valor(u"SELECT to_regnamespace('practica') IS NULL"_s).toBool(), true);
    QVERIFY(m_base.ejecutar(u"SELECT pg_advisory_unlock(hashtext('ulmavera:practica'))"_s));

    // The lock stays with the worker's connection, which may take it again.
    QCOMPARE(s->prepararEsquema(), QString());
    QCOMPARE(s->prepararEsquema(), QString());
    // Loaded again, each machine is listed once.
    QCOMPARE(linea(*s).maquinas.size(), 6);
    auto segundo = simulador();
    QVERIFY(segundo);
    QCOMPARE(segundo->prepararEsquema(), u"Ya hay una línea de práctica corriendo en esta base."_s);
    // Closing the connection lets it go, once the server has ended that
    // backend, a moment after the client hung up.
    s.reset();
    QTRY_COMPARE_WITH_TIMEOUT(segundo->prepararEsquema(), QString(), 10000);
}

void PruebaSimuladorPractica::reinicio_data()
{
    QTest::addColumn<bool>("corriendo");
    QTest::addRow("corriendo") << true;
    QTest::addRow("en pausa") << false;
}

// A restart empties the history, clears the stops, returns the clock to its start and gives the
// run a new identifier, while a running line stays running and a paused one stays paused.
void PruebaSimuladorPractica::reinicio()
{
    QFETCH(bool, corriendo);
    auto s = preparado();
    QVERIFY(s);
    // DOBLADORA is stopped in the model and, below, in the table, both until 14:00Z (12:00 plus
    // 7200 seconds), so that the restart has to clear both.
    linea(*s).estado->fijarParadaHasta(2, kInicioUtc.addSecs(7200));
    QVERIFY(avanzarYGuardar(*s, 3600));
    QVERIFY(m_base.ejecutar(u"UPDATE practica.maquina SET parada_hasta = '2026-11-26 14:00Z' "
                            u"WHERE estacion_id = 'DOBLADORA'"_s));
    const QString corrida = valor(u"SELECT corrida::text FROM practica.corrida"_s).toString();
    const qlonglong ultimoId = valor(u"SELECT max(id) FROM practica.cortadora"_s).toLongLong();
    QVERIFY(ultimoId > 10);

    // Set only in memory; the row checked below must then hold this value, which shows that the
    // restart writes it to the table.
    s->m_corriendo = corriendo;
    QString error;
    QVERIFY2(s->reiniciarTablas(&error), qPrintable(error));
    QCOMPARE(valor(u"SELECT (SELECT count(*) FROM practica.cortadora) + (SELECT count(*) FROM practica.abocardadora) "
                   u"+ (SELECT count(*) FROM practica.dobladora) + (SELECT count(*) FROM practica.inserciones) "
                   u"+ (SELECT count(*) FROM practica.pruebas_fuga) + (SELECT count(*) FROM practica.ensamble_final)"_s)
                 .toInt(),
             0);
    QCOMPARE(valor(u"SELECT count(*) FROM practica.maquina WHERE parada_hasta IS NOT NULL"_s).toInt(), 0);
    QVERIFY(valor(u"SELECT reloj = reloj_inicio AND estado IS NULL AND corrida::text <> ? AND corriendo = ? "
                  u"FROM practica.corrida"_s,
                  {corrida, corriendo})
                .toBool());
    const DatosLinea &l = linea(*s);
    QCOMPARE(l.estado->reloj(), kInicioUtc);
    // Zero means the machine has no stop.
    QCOMPARE(l.estado->estados().at(2).paradaHastaMs, 0);
    QCOMPARE(l.maquinas.at(0).ultimoN, 0);
    // New rows go on with the identity numbering and start again at n 1.
    QVERIFY(avanzarYGuardar(*s, 0));
    QVERIFY(valor(u"SELECT id > ? AND n = 1 FROM practica.cortadora"_s, {ultimoId}).toBool());
}

// Without a start there is nothing to return the clock to, so the restart is refused and must
// leave the run, its state and its rows alone.
void PruebaSimuladorPractica::reinicioSinRelojInicio()
{
    auto s = preparado();
    QVERIFY(s);
    QVERIFY(avanzarYGuardar(*s, 600));
    QVERIFY(m_base.ejecutar(u"UPDATE practica.corrida SET reloj_inicio = NULL"_s));
    // Joining with || gives NULL as soon as one part is NULL, and two NULLs would compare equal
    // here. The step taken above fills estado, so the text is a real one.
    const QString foto = u"SELECT corrida::text || reloj::text || estado::text || "
                         u"(SELECT count(*) FROM practica.cortadora) FROM practica.corrida"_s;
    const QString antes = valor(foto).toString();
    QString error;
    QVERIFY(!s->reiniciarTablas(&error));
    QCOMPARE(error, u"La corrida no tiene su hora de inicio."_s);
    QCOMPARE(valor(foto).toString(), antes);
}

// Station and table names are data that anybody with the local base can edit. These rows try to
// break out of a string literal, break out of a quoted identifier, reach another schema, pass a
// view off as a table and alias a real machine table.
void PruebaSimuladorPractica::estacionesHostiles()
{
    QVERIFY(preparado());
    // Made by the local account, as anyone with the local base could.
    QVERIFY(m_base.ejecutar(
        uR"(SET ROLE %1;
            CREATE TABLE practica."ra""ro" (x int);
            COMMENT ON TABLE practica."ra""ro" IS 'ulmavera:practica;solo-agregar';
            CREATE VIEW practica.vista AS SELECT 1 AS x;
            COMMENT ON VIEW practica.vista IS 'ulmavera:practica;solo-agregar';
            INSERT INTO practica.maquina (estacion_id, nombre, orden, tabla, ciclo_ideal_seg, ciclo_real_seg) VALUES
              ('X''); DROP TABLE public.victima; --', 'Hostil 1', 7, 'ra"ro', 1, 1),
              ('Y', 'Hostil 2', 8, 'public.victima', 1, 1),
              ('Z', 'Hostil 3', 9, 'victima"; COMMENT ON TABLE public.victima IS ''tomada''; --', 1, 1),
              ('W', 'Hostil 4', 10, '../victima', 1, 1),
              ('V', 'Hostil 5', 11, 'vista', 1, 1),
              ('U', 'Hostil 6', 12, 'practica.cortadora', 1, 1);
            RESET ROLE)"_s.arg(citarIdentificador(m_cuenta))));
    auto s = simulador();
    QVERIFY(s);
    // The scripts run; the line refuses the first table that is not a practice table.
    QCOMPARE(s->prepararEsquema(), u"A la tabla de Hostil 1 le falta la columna estacion_id."_s);
    // The station text goes into the comment whole, with its quote and its DROP as plain
    // characters.
    QCOMPARE(valor(uR"(SELECT obj_description('practica."ra""ro"'::regclass, 'pg_class'))"_s).toString(),
             u"ulmavera:practica;solo-agregar;estacion=X'); DROP TABLE public.victima; --"_s);
    // The final 1 is the sum of the rows joined to the comment, so one comparison shows that the
    // table still exists, kept its row and kept its comment.
    QCOMPARE(valor(u"SELECT obj_description('public.victima'::regclass, 'pg_class') || (SELECT sum(x) FROM public.victima)"_s)
                 .toString(),
             u"ulmavera:practica;solo-agregar1"_s);
    // A view with the right marks is not taken for a machine table, so no station is added to its
    // comment.
    QCOMPARE(valor(u"SELECT obj_description('practica.vista'::regclass, 'pg_class')"_s).toString(),
             u"ulmavera:practica;solo-agregar"_s);
    // The row whose table is 'practica.cortadora' names a table with a dot in its name, not this
    // one; otherwise the station here would have become U.
    QCOMPARE(valor(u"SELECT obj_description('practica.cortadora'::regclass, 'pg_class')"_s).toString(),
             u"ulmavera:practica;solo-agregar;estacion=CORTADORA"_s);
}

// Each row damages a prepared schema with one script and gives the message that loading must
// answer with.
void PruebaSimuladorPractica::mensajesCarga_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensaje");
    const QString maquina = u"INSERT INTO practica.maquina (estacion_id, nombre, orden, tabla, ciclo_ideal_seg, "
                            u"ciclo_real_seg) VALUES ('EXTRA', '%1', 7, '%2', 1, 1)"_s;
    QTest::addRow("falta un estado") << u"DELETE FROM practica.estado WHERE nombre = 'ESPERA_KANBAN'"_s
                                     << u"Falta el estado ESPERA_KANBAN en practica.estado."_s;
    QTest::addRow("sin máquinas") << u"DELETE FROM practica.maquina"_s << u"No hay máquinas en practica.maquina."_s;
    // The name holds a literal %2. Both arguments are replaced in one arg() call, so it survives
    // in the INSERT, and the worker's message must keep it too; filling a message with one arg()
    // after another could replace it.
    QTest::addRow("tabla que no existe") << maquina.arg(u"Prensa %2"_s, u"prensa"_s)
                                         << u"La tabla de Prensa %2 no es una tabla de práctica. No se tocó."_s;
    QTest::addRow("tabla de otro esquema") << maquina.arg(u"Víctima"_s, u"public.victima"_s)
                                           << u"La tabla de Víctima no es una tabla de práctica. No se tocó."_s;
    QTest::addRow("sin solo-agregar")
        << u"COMMENT ON TABLE practica.dobladora IS 'ulmavera:practica;estacion=DOBLADORA'"_s
        << u"La tabla de Dobladora no es una tabla de práctica. No se tocó."_s;
    QTest::addRow("sin ulmavera:practica") << u"COMMENT ON TABLE practica.dobladora IS 'solo-agregar'"_s
                                           << u"La tabla de Dobladora no es una tabla de práctica. No se tocó."_s;
    // The view has the columns and the comment of a machine table, so only its kind can give it
    // away.
    QTest::addRow("una vista")
        << u"CREATE VIEW practica.vista AS SELECT * FROM practica.cortadora; "
           u"COMMENT ON VIEW practica.vista IS 'ulmavera:practica;solo-agregar'; "_s
               + maquina.arg(u"Vista"_s, u"vista"_s)
        << u"La tabla de Vista no es una tabla de práctica. No se tocó."_s;
    QTest::addRow("falta una columna fija") << u"ALTER TABLE practica.inserciones DROP COLUMN codigo_alarma"_s
                                            << u"A la tabla de Inserciones le falta la columna codigo_alarma."_s;
    // A generated column exists but does not accept inserted values, so for the worker it counts
    // as missing.
    QTest::addRow("una fija generada")
        << u"ALTER TABLE practica.pruebas_fuga DROP COLUMN tipo; "
           u"ALTER TABLE practica.pruebas_fuga ADD COLUMN tipo text GENERATED ALWAYS AS ('x') STORED"_s
        << u"A la tabla de Pruebas de fuga le falta la columna tipo."_s;
    QTest::addRow("sin demanda") << u"DELETE FROM practica.demanda"_s << u"Falta el renglón de practica.demanda."_s;
    QTest::addRow("sin corrida") << u"DELETE FROM practica.corrida"_s << u"Falta el renglón de practica.corrida."_s;
    // An SQL failure the load did not foresee is reported as a general prefix followed by the
    // translated error.
    QTest::addRow("una sentencia que falla") << u"ALTER TABLE practica.demanda RENAME COLUMN margen TO margen2"_s
                                             << u"No se pudo preparar la línea de práctica: Una columna ya no existe"_s;
}

// Calls cargarLinea directly, because prepararEsquema would first put back missing rows and
// comments and hide part of the damage.
void PruebaSimuladorPractica::mensajesCarga()
{
    QFETCH(QString, sql);
    QFETCH(QString, mensaje);
    auto s = preparado();
    QVERIFY(s);
    // A successful load sets corriendo to false, so starting from true makes a write by a refused
    // load visible.
    QVERIFY(m_base.ejecutar(u"UPDATE practica.corrida SET corriendo = true"_s));
    QVERIFY(m_base.ejecutar(sql));
    const QString real = s->cargarLinea();
    QCOMPARE(real, mensaje);
    // Nothing was written.
    QCOMPARE(valor(u"SELECT coalesce(bool_and(corriendo), true) FROM practica.corrida"_s).toBool(), true);
}

// History rows without a saved state cannot be continued, since the model would start again at n 1
// over rows that already exist. The load refuses the line.
void PruebaSimuladorPractica::noCoincide()
{
    auto s = preparado();
    QVERIFY(s);
    QVERIFY(avanzarYGuardar(*s, 600));
    QVERIFY(m_base.ejecutar(u"UPDATE practica.corrida SET estado = NULL"_s));
    QCOMPARE(s->cargarLinea(), u"La línea de práctica guardada ya no coincide con sus tablas. Usa una base nueva."_s);

    // A saved state that is not an object counts as none.
    QVERIFY(m_base.ejecutar(u"UPDATE practica.corrida SET estado = '[1, 2]'"_s));
    QCOMPARE(s->cargarLinea(), u"La línea de práctica guardada ya no coincide con sus tablas. Usa una base nueva."_s);
}

// A second worker must carry on exactly where the first stopped, without writing rows as it loads.
void PruebaSimuladorPractica::recarga()
{
    auto s = preparado();
    QVERIFY(s);
    QVERIFY(avanzarYGuardar(*s, 0));
    // The quarter of a second checks that the clock and the state keep fractions when they go
    // through the database.
    QVERIFY(avanzarYGuardar(*s, 4000.25));
    const QByteArray guardado = jsonDeLinea(*linea(*s).estado);
    const qint64 n = linea(*s).maquinas.at(2).ultimoN;
    s.reset();
    // By hand: no effect until the line is loaded again.
    QVERIFY(m_base.ejecutar(u"UPDATE practica.corrida SET velocidad = 120, corriendo = true"_s));
    const int filas = valor(u"SELECT count(*) FROM practica.dobladora"_s).toInt();

    auto otro = preparado();
    QVERIFY(otro);
    QCOMPARE(jsonDeLinea(*linea(*otro).estado), guardado);
    QCOMPARE(linea(*otro).maquinas.at(2).ultimoN, n);
    // As n starts at 1 and has no gaps, the last n equals the number of rows.
    QCOMPARE(qint64(filas), n);
    QCOMPARE(otro->m_velocidad, 120);
    QCOMPARE(valor(u"SELECT count(*) FROM practica.dobladora"_s).toInt(), filas);
    // The row said true before the load: a line comes up paused after a reload, even if it was
    // saved as running.
    QCOMPARE(valor(u"SELECT corriendo FROM practica.corrida"_s).toBool(), false);
}

// Checks the values of the machines' own columns: reproducible noise around a centre, counters,
// cycle times and yes/no results, over eight simulated hours.
void PruebaSimuladorPractica::valoresPropios()
{
    auto s = preparado();
    QVERIFY(s);
    QVERIFY(avanzarYGuardar(*s, 0));
    QVERIFY(avanzarYGuardar(*s, 8 * 3600));
    QCOMPARE(linea(*s).maquinas.at(0).columnas.at(1).columna, u"longitud_corte_mm"_s);
    // The column's seed is pinned, and with it the first two lengths below, so a change in how
    // seeds are derived or numbers drawn shows up here instead of silently altering the data of a
    // repeated run.
    QCOMPARE(linea(*s).maquinas.at(0).columnas.at(1).semilla, 1401181143u);
    QCOMPARE(valor(u"SELECT string_agg(longitud_corte_mm::text, ' ' ORDER BY n) FROM practica.cortadora "
                   u"WHERE n <= 2"_s)
                 .toString(),
             u"250.66 248.81"_s);
    // Two decimals, inside centre ± variation.
    QCOMPARE(valor(u"SELECT bool_and(velocidad_cuchilla_rpm >= 1160 AND velocidad_cuchilla_rpm < 1240 "
                   u"AND round(velocidad_cuchilla_rpm::numeric, 2) = velocidad_cuchilla_rpm::numeric) "
                   u"FROM practica.cortadora"_s)
                 .toBool(),
             true);
    QCOMPARE(valor(u"SELECT count(DISTINCT temp_aceite_c) > 100 FROM practica.cortadora"_s).toBool(), true);
    QCOMPARE(valor(u"SELECT bool_and(clips_colocados = 4) AND bool_and(ciclo_actual_seg = 60) "
                   u"FROM practica.ensamble_final"_s)
                 .toBool(),
             true);
    QCOMPARE(valor(u"SELECT bool_and(ciclo_actual_seg = 61) FROM practica.abocardadora"_s).toBool(), true);
    // This counter follows all the pieces made, good and bad, so it equals their sum on every row.
    QCOMPARE(valor(u"SELECT bool_and(golpes_acumulados = piezas_buenas + piezas_malas) "
                   u"AND max(golpes_acumulados) > 300 FROM practica.dobladora"_s)
                 .toBool(),
             true);
    // A yes/no column is false only on a row that brings a bad piece.
    QCOMPARE(valor(u"SELECT bool_and(inspeccion_ok = (piezas_malas <= coalesce(antes, 0))) "
                   u"AND bool_or(NOT inspeccion_ok) FROM (SELECT inspeccion_ok, piezas_malas, "
                   u"lag(piezas_malas) OVER (ORDER BY n) AS antes FROM practica.ensamble_final) x"_s)
                 .toBool(),
             true);
    QCOMPARE(valor(u"SELECT bool_and(tipo = 'cambio' AND estacion_id = 'ENSAMBLE-FINAL') "
                   u"FROM practica.ensamble_final"_s)
                 .toBool(),
             true);
    // Eight hours from 12:00Z is 20:00Z: no row may be later than the clock, and the first row is
    // at the start itself.
    QCOMPARE(valor(u"SELECT max(ts) <= timestamptz '2026-11-26 20:00Z' AND min(ts) = timestamptz '2026-11-26 12:00Z' "
                   u"FROM practica.cortadora"_s)
                 .toBool(),
             true);
}

// A row in columna_propia is only a request. Those for a text column, a fixed column, a column
// that does not exist or a generated one are skipped without failing the load; the others are
// used.
void PruebaSimuladorPractica::columnasSaltadas()
{
    QVERIFY(preparado());
    QVERIFY(m_base.ejecutar(
        u"ALTER TABLE practica.cortadora ADD COLUMN texto_libre text, ADD COLUMN contador int, "
        u"ADD COLUMN cuenta_real numeric, ADD COLUMN hecho boolean, ADD COLUMN grande float8, "
        u"ADD COLUMN id_generado bigint GENERATED ALWAYS AS (n * 2) STORED; "
        u"INSERT INTO practica.columna_propia VALUES ('cortadora', 'texto_libre', 1, 1), "
        u"('cortadora', 'piezas_buenas', 100, 0), ('cortadora', 'n', 100, 0), ('cortadora', 'no_existe', 1, 1), "
        u"('cortadora', 'contador', NULL, NULL), ('cortadora', 'cuenta_real', NULL, NULL), "
        u"('cortadora', 'hecho', NULL, 5), ('cortadora', 'id_generado', 1, 1), "
        u"('cortadora', 'grande', 12345678.914, 0)"_s));
    auto s = preparado();
    QVERIFY(s);
    QStringList nombres;
    for (const ColumnaPropia &c : std::as_const(linea(*s).maquinas.at(0).columnas))
        nombres.append(c.columna);
    // Sorted by name, not in the order they were added. The positions used below depend on it: 0
    // is contador and 4 is hecho.
    QCOMPARE(nombres, QStringList({u"contador"_s, u"corriente_corte_a"_s, u"cuenta_real"_s, u"grande"_s, u"hecho"_s,
                                   u"longitud_corte_mm"_s, u"temp_aceite_c"_s, u"velocidad_cuchilla_rpm"_s,
                                   u"vibracion_mms"_s}));
    QCOMPARE(linea(*s).maquinas.at(0).columnas.at(0).tipo, TipoColumnaPropia::Entero);
    QCOMPARE(linea(*s).maquinas.at(0).columnas.at(4).tipo, TipoColumnaPropia::SiNo);
    QVERIFY(avanzarYGuardar(*s, 0));
    QVERIFY(avanzarYGuardar(*s, 600));
    // With no centre, contador and cuenta_real count pieces. The centre 12345678.914 with
    // variation 0 must be stored as 12345678.91, which shows that rounding to two decimals keeps
    // all the digits of a large number.
    QCOMPARE(valor(u"SELECT bool_and(texto_libre IS NULL AND contador = piezas_buenas + piezas_malas "
                   u"AND cuenta_real = contador AND hecho IS NOT NULL AND id_generado = n * 2 "
                   u"AND grande = 12345678.91) "
                   u"AND max(piezas_buenas) BETWEEN 5 AND 11 FROM practica.cortadora"_s)
                 .toBool(),
             true);
}

// Hostile names in columna_propia and maquina, first through loading and inserting, then through a
// restart.
void PruebaSimuladorPractica::nombresHostilesCarga()
{
    QVERIFY(preparado());
    // The first column really exists under that odd name, so it must be accepted and filled. The
    // other three rows name columns or a table that are not there, and are skipped.
    QVERIFY(m_base.ejecutar(
        uR"(ALTER TABLE practica.cortadora ADD COLUMN "a"", 1); DROP TABLE public.victima; --" double precision;
            INSERT INTO practica.columna_propia VALUES
              ('cortadora', 'a", 1); DROP TABLE public.victima; --', 5, 0),
              ('cortadora', 'zz") VALUES (1); DROP TABLE public.victima; --', 1, 1),
              ('cortadora', 'public.victima.x', 1, 1),
              ('public"."victima', 'x', 1, 1))"_s));
    auto s = preparado();
    QVERIFY(s);
    QVERIFY(avanzarYGuardar(*s, 0));
    QVERIFY(avanzarYGuardar(*s, 120));
    // Centre 5 with variation 0 gives 5 on each row, which proves that the quoted name reached its
    // own column.
    QCOMPARE(valor(uR"(SELECT bool_and("a"", 1); DROP TABLE public.victima; --" = 5) FROM practica.cortadora)"_s)
                 .toBool(),
             true);
    QCOMPARE(valor(u"SELECT sum(x) FROM public.victima"_s).toInt(), 1);

    QVERIFY(m_base.ejecutar(
        uR"(INSERT INTO practica.maquina (estacion_id, nombre, orden, tabla, ciclo_ideal_seg, ciclo_real_seg) VALUES
              ('Z', 'Hostil', 7, 'cortadora"; DROP TABLE public.victima; --', 1, 1))"_s));
    // A restart empties only the tables the loaded line confirmed, and its
    // reload refuses the new row: everything is rolled back, the line in
    // memory included.
    const QByteArray guardado = jsonDeLinea(*linea(*s).estado);
    const qint64 ultimoN = linea(*s).maquinas.at(0).ultimoN;
    QString error;
    QVERIFY(!s->reiniciarTablas(&error));
    QCOMPARE(error, u"La tabla de Hostil no es una tabla de práctica. No se tocó."_s);
    // Still the six machines loaded before the restart, not the partly read list that includes the
    // hostile row.
    QCOMPARE(linea(*s).maquinas.size(), 6);
    QVERIFY(linea(*s).estado);
    QCOMPARE(jsonDeLinea(*linea(*s).estado), guardado);
    QCOMPARE(linea(*s).maquinas.at(0).ultimoN, ultimoN);
    // The line that was put back must also work: its next rows take the n that follows ultimoN, in
    // tables that kept their contents.
    QVERIFY(avanzarYGuardar(*s, 60));
    QCOMPARE(s->cargarLinea(), u"La tabla de Hostil no es una tabla de práctica. No se tocó."_s);
    QCOMPARE(valor(u"SELECT sum(x) FROM public.victima"_s).toInt(), 1);
    QVERIFY(valor(u"SELECT count(*) FROM practica.cortadora"_s).toInt() > 2);
}

// For stops, the parada_hasta column overrides the saved state in both directions: it adds a stop
// the state lacks, and a NULL removes one the state has.
void PruebaSimuladorPractica::paradaGanaAlJson()
{
    auto s = preparado();
    QVERIFY(s);
    // The saved state stops ABOCARDADORA; the column stops DOBLADORA.
    linea(*s).estado->fijarParadaHasta(1, kInicioUtc.addSecs(3600));
    QVERIFY(avanzarYGuardar(*s, 0));
    QVERIFY(m_base.ejecutar(u"UPDATE practica.maquina SET parada_hasta = '2026-11-26 12:30Z' "
                            u"WHERE estacion_id = 'DOBLADORA'"_s));
    QCOMPARE(s->cargarLinea(), QString());
    const EstadoLinea &e = *linea(*s).estado;
    // The state's stop until 13:00Z is gone because the ABOCARDADORA row has no parada_hasta.
    QCOMPARE(e.estados().at(1).paradaHastaMs, 0);
    QCOMPARE(e.estados().at(2).paradaHastaMs, kInicioUtc.addSecs(1800).toMSecsSinceEpoch());
    QCOMPARE(linea(*s).maquinas.at(2).paradaHasta, kInicioUtc.addSecs(1800));
    QList<CambioMaquina> cambios;
    QVERIFY(avanzarYGuardar(*s, 0, &cambios));
    // CambioMaquina numbers machines from 1, unlike estados(). So 2 is ABOCARDADORA, going to
    // state 1 as its stop is lifted, and 3 is DOBLADORA, going to state 3 as it stops.
    QCOMPARE(cambios.size(), 2);
    QCOMPARE(cambios.at(0).maquina, 2);
    QCOMPARE(cambios.at(0).estado, 1);
    QCOMPARE(cambios.at(1).maquina, 3);
    QCOMPARE(cambios.at(1).estado, 3);
}

// An alarm code other than 0 belongs only to rows in state 3.
void PruebaSimuladorPractica::codigoAlarma()
{
    auto s = preparado();
    QVERIFY(s);
    QVERIFY(avanzarYGuardar(*s, 0));
    QVERIFY(avanzarYGuardar(*s, 3600));
    // The clock is at 13:00Z after the first hour, so the stop lasts until 13:30Z, inside the next
    // step.
    linea(*s).estado->fijarParadaHasta(2, linea(*s).estado->reloj().addSecs(1800));
    QVERIFY(avanzarYGuardar(*s, 3600));
    const QString filas = u"SELECT string_agg(estado_plc || ':' || codigo_alarma, ' ' ORDER BY n) FROM "
                          u"practica.dobladora WHERE ts BETWEEN '2026-11-26 13:00Z' AND '2026-11-26 13:30Z'"_s;
    // A stopped machine finishes no pieces, so the half hour holds just two rows: the stop with
    // code 1 at its start, and the return to state 1 with code 0 at its end.
    QCOMPARE(valor(filas).toString(), u"3:1 1:0"_s);
    QCOMPARE(valor(u"SELECT bool_and(codigo_alarma = 0) FROM practica.dobladora WHERE estado_plc <> 3"_s).toBool(),
             true);
}

// Two long steps after the first rows check that n and ts also go on correctly from one step to
// the next.
void PruebaSimuladorPractica::nConsecutivo()
{
    auto s = preparado();
    QVERIFY(s);
    QVERIFY(avanzarYGuardar(*s, 0));
    QVERIFY(avanzarYGuardar(*s, 2 * 3600));
    QVERIFY(avanzarYGuardar(*s, 2 * 3600));
    for (const QString &tabla : {u"cortadora"_s, u"inserciones"_s, u"ensamble_final"_s}) {
        // Comparing the count with the highest n exposes a gap: 1, 2, 4 has three rows but a
        // maximum of 4. The first row has no earlier ts, so it is compared with itself.
        QVERIFY2(valor(u"SELECT count(*) = max(n) AND min(n) = 1 AND bool_and(ts >= antes) FROM ("
                       u"SELECT n, ts, coalesce(lag(ts) OVER (ORDER BY n), ts) AS antes FROM practica.%1) x"_s.arg(
                           tabla))
                     .toBool(),
                 qPrintable(tabla));
    }
    // A completion and a change of state at one instant: two rows, n one apart.
    QVERIFY(valor(u"SELECT count(*) > 0 AND bool_and(mayor = menor + 1) FROM (SELECT ts, max(n) mayor, min(n) menor "
                  u"FROM practica.inserciones GROUP BY ts HAVING count(*) = 2) x"_s)
                .toBool());
}

// The GUILESS form creates a QCoreApplication, enough for Qt SQL and with no need for a display.
// The moc include after it is required because a class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(PruebaSimuladorPractica)
#include "PruebaSimuladorPractica.moc"
