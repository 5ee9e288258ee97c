// The open plan against a real plant: what each block computes now, and
// applying a shift programme to its shift with the captain's changes of the
// TV board kept, all in one transaction.
#include "LienzoDePrueba.h"

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "ProgramaDeTurno.h"
#include "grafoPrograma.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList ordenadas(QStringList filas)
{
    std::sort(filas.begin(), filas.end());
    return filas;
}

} // namespace

class PruebaModeloLienzoAplicar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cambiosDelCapitan_data();
    void cambiosDelCapitan();
    void rechazosPrevios_data();
    void rechazosPrevios();
    void errorTvNoEscribe();
    void segundoPlanDelTurno();
    void fallaDejaElTurnoComoEstaba();
    void sinPermiso();
    void turnosSinPermiso();
    void resultados();
    void errorTvDeOtra_data();
    void errorTvDeOtra();
    void conexionPerdidaYRecuperada();
    void recalculoSoltado();
    void aplicarConTablaRetenida();

private:
    std::unique_ptr<LienzoDePrueba> abrir(const QString &cuenta);
    qlonglong plan(const QString &nombre, const QJsonObject &grafo, const QString &turno = u"A"_s,
                   const QString &tipo = u"turno"_s, bool enProduccion = false);
    QVariant valor(const QString &sql, const QVariantList &valores = {});
    // The open rows of shift A, one "estación trabajador orden origen plan
    // motivo" text each; plan is "este" for rows of `id`.
    QStringList abiertas(qlonglong id);
    // A captain's change, "estación trabajador orden" made in this occurrence
    // of shift A, or in yesterday's when followed by " ayer".
    bool cambioCapitan(const QString &cambio);
    // The account's statements that wait for a lock now; -1 when unknown.
    int esperandoCandado(const QString &cuenta);
    // Their server processes.
    QStringList pidEsperando(const QString &cuenta);

    BaseDePrueba m_base{u"lienzo_aplicar"_s};
    QString m_admin;
    QString m_capitan;
    // Sees the plans but not the shifts.
    QString m_sinTurnos;
};

void PruebaModeloLienzoAplicar::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_admin = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
    m_capitan = empresa.crearCuenta(u"cap"_s, {u"ulmavera_capitan"_s});
    m_sinTurnos = empresa.crearCuenta(u"sin_turnos"_s);
    QVERIFY(!m_admin.isEmpty() && !m_capitan.isEmpty() && !m_sinTurnos.isEmpty());
    QVERIFY(m_base.ejecutar(plantaDelTurno()));
    QVERIFY(m_base.ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2; GRANT USAGE ON SCHEMA scada TO %2; "
                            u"GRANT SELECT ON scada.planeacion TO %2"_s.arg(m_base.nombre(), m_sinTurnos)));
}

void PruebaModeloLienzoAplicar::init()
{
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.asignacion; DELETE FROM scada.planeacion"_s));
}

std::unique_ptr<LienzoDePrueba> PruebaModeloLienzoAplicar::abrir(const QString &cuenta)
{
    ConexionBd c = m_base.conexion();
    c.usuario = cuenta;
    auto m = std::make_unique<LienzoDePrueba>(c, m_base.claveRoles(), true);
    if (!m->recalculado())
        qWarning("El recálculo al abrir no volvió");
    return m;
}

qlonglong PruebaModeloLienzoAplicar::plan(const QString &nombre, const QJsonObject &grafo, const QString &turno,
                                          const QString &tipo, bool enProduccion)
{
    return valor(u"INSERT INTO scada.planeacion (nombre, grafo, turno, tipo, en_produccion) "
                 u"VALUES (?, ?::jsonb, nullif(?, ''), ?, ?) RETURNING id"_s,
                 {nombre, jsonCompacto(grafo), turno, tipo, enProduccion})
        .toLongLong();
}

QVariant PruebaModeloLienzoAplicar::valor(const QString &sql, const QVariantList &valores)
{
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(m_base.superusuario(), sql, valores);
    if (!r.ok)
        qWarning("%s", qPrintable(r.mensaje));
    return r.valor;
}

QStringList PruebaModeloLienzoAplicar::abiertas(qlonglong id)
{
    const QString filas =
        valor(u"SELECT string_agg(concat_ws(' ', estacion_id, trabajador_id, orden, origen, "
              u"CASE WHEN planeacion_id = ? THEN 'este' ELSE 'ninguno' END, motivo), ';') "
              u"FROM scada.asignacion WHERE fin IS NULL AND turno = 'A'"_s,
              {id})
            .toString();
    return filas.isEmpty() ? QStringList() : ordenadas(filas.split(u';'));
}

bool PruebaModeloLienzoAplicar::cambioCapitan(const QString &cambio)
{
    const QStringList partes = cambio.split(u' ');
    // At the start of the occurrence itself, which is never after now.
    const BaseEmpresa::Resultado r = BaseEmpresa::consultar(
        m_base.superusuario(),
        u"INSERT INTO scada.asignacion (estacion_id, trabajador_id, orden, turno, inicio, origen, motivo) "
        u"VALUES (?, ?, ?, 'A', scada.inicio_ultima_vez('A') - ? * interval '1 day', 'capitan', 'Se enfermó') "
        u"RETURNING id"_s,
        {partes.at(0), partes.at(1).toInt(), partes.at(2), partes.size() > 3 ? 1 : 0});
    if (!r.ok)
        qWarning("%s", qPrintable(r.mensaje));
    return r.ok;
}

int PruebaModeloLienzoAplicar::esperandoCandado(const QString &cuenta)
{
    const auto r = BaseEmpresa::consultar(
        m_base.superusuario(),
        u"SELECT count(*) FROM pg_stat_activity WHERE usename = ? AND wait_event_type = 'Lock'"_s, {cuenta});
    return r.ok ? r.valor.toInt() : -1;
}

QStringList PruebaModeloLienzoAplicar::pidEsperando(const QString &cuenta)
{
    const QString pids = valor(u"SELECT string_agg(pid::text, ',') FROM pg_stat_activity "
                               u"WHERE usename = ? AND wait_event_type = 'Lock'"_s,
                               {cuenta})
                             .toString();
    return pids.isEmpty() ? QStringList() : pids.split(u',');
}

void PruebaModeloLienzoAplicar::cambiosDelCapitan_data()
{
    QTest::addColumn<QStringList>("capitan");
    QTest::addColumn<QStringList>("filas");
    QTest::addColumn<QString>("mensaje");

    QTest::addRow("sin cambios del capitán")
        << QStringList() << QStringList{u"S12 9 OP-1 programacion este"_s, u"S3 7 OP-1 programacion este"_s}
        << u"Aplicada al turno A"_s;
    // Operator 7 stays at station 12; station 3 gets nobody and operator 9
    // nothing, and the captain's row is left untouched.
    QTest::addRow("el capitán conserva la estación")
        << QStringList{u"S12 7 OP-1"_s} << QStringList{u"S12 7 OP-1 capitan ninguno Se enfermó"_s}
        << u"Aplicada al turno A · Se conservó 1 cambio del capitán"_s;
    QTest::addRow("otra orden en el plan: se reabre con la del plan")
        << QStringList{u"S12 7 OP-2"_s} << QStringList{u"S12 7 OP-1 capitan este Se enfermó"_s}
        << u"Aplicada al turno A · Se conservó 1 cambio del capitán"_s;
    QTest::addRow("cambio de ayer: se cierra y no cuenta")
        << QStringList{u"S12 7 OP-2 ayer"_s}
        << QStringList{u"S12 9 OP-1 programacion este"_s, u"S3 7 OP-1 programacion este"_s}
        << u"Aplicada al turno A"_s;
    QTest::addRow("dos cambios, uno en una estación fuera del plan")
        << QStringList{u"S12 7 OP-1"_s, u"S5 8 OP-2"_s}
        << QStringList{u"S12 7 OP-1 capitan ninguno Se enfermó"_s, u"S5 8 OP-2 capitan ninguno Se enfermó"_s}
        << u"Aplicada al turno A · Se conservaron 2 cambios del capitán"_s;
}

void PruebaModeloLienzoAplicar::cambiosDelCapitan()
{
    QFETCH(QStringList, capitan);
    QFETCH(QStringList, filas);
    QFETCH(QString, mensaje);
    for (const QString &cambio : capitan)
        QVERIFY(cambioCapitan(cambio));
    const qlonglong id = plan(u"Turno A"_s, planDelTurno());
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    QVERIFY(!m->agregarNodo(u"numero"_s, 900, 900).isEmpty());

    QVERIFY2(m->aplicar(), qPrintable(m->mensaje()));
    QCOMPARE(m->mensaje(), mensaje);
    QCOMPARE(abiertas(id), ordenadas(filas));
    QVERIFY(!m->hayCambios());
    QVERIFY(!m->aplicadaEn().isEmpty());
    QVERIFY(m->planeaciones().constFirst().toMap().value(u"enProduccion"_s).toBool());
    // The edit was saved first, and that version is the one applied.
    QCOMPARE(valor(u"SELECT concat_ws('/', en_produccion, version, version_aplicada, grafo_aplicado = grafo, "
                   u"aplicada_en IS NOT NULL, jsonb_array_length(grafo->'nodos')) FROM scada.planeacion WHERE id = ?"_s,
                   {id})
                 .toString(),
             u"t/1/1/t/t/10"_s);
}

void PruebaModeloLienzoAplicar::rechazosPrevios_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("turno");
    QTest::addColumn<bool>("conTv");
    QTest::addColumn<QString>("mensaje");
    QTest::addRow("carpeta otra") << u"otra"_s << u"A"_s << true
                                  << u"Esta carpeta se publica al Tablero; no se aplica a un turno"_s;
    QTest::addRow("sin turno") << u"turno"_s << QString() << true << u"Elige el turno de la programación"_s;
    // A block kind the catalogue lacks does not stand in for the TV.
    QTest::addRow("sin bloque TV") << u"turno"_s << u"A"_s << false << u"Falta el bloque Tablero del shop floor"_s;
}

void PruebaModeloLienzoAplicar::rechazosPrevios()
{
    QFETCH(QString, tipo);
    QFETCH(QString, turno);
    QFETCH(bool, conTv);
    QFETCH(QString, mensaje);
    QJsonObject grafo = planDelTurno();
    if (!conTv) {
        QJsonArray nodos = grafo.value(u"nodos"_s).toArray();
        nodos.replace(0, QJsonObject{{u"id"_s, u"tv"_s}, {u"tipo"_s, u"tv_antiguo"_s}});
        grafo.insert(u"nodos"_s, nodos);
    }
    const qlonglong id = plan(u"Rechazada"_s, grafo, turno, tipo);
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    QVERIFY(!m->aplicar());
    QCOMPARE(m->mensaje(), mensaje);
    QVERIFY(m->aplicadaEn().isEmpty());
    QCOMPARE(valor(u"SELECT version FROM scada.planeacion WHERE id = ?"_s, {id}).toInt(), 0);
    QCOMPARE(valor(u"SELECT count(*) FROM scada.asignacion"_s).toInt(), 0);
}

void PruebaModeloLienzoAplicar::errorTvNoEscribe()
{
    QJsonObject grafo = planDelTurno();
    QJsonArray nodos = grafo.value(u"nodos"_s).toArray();
    nodos.append(QJsonObject{{u"id"_s, u"suelta"_s}, {u"tipo"_s, u"asignacion"_s}});
    grafo.insert(u"nodos"_s, nodos);
    QJsonArray cables = grafo.value(u"cables"_s).toArray();
    cables.append(cable(u"suelta"_s, u"tv"_s, u"asignaciones"_s));
    grafo.insert(u"cables"_s, cables);
    const qlonglong id = plan(u"Con error"_s, grafo);
    const auto m = abrir(m_admin);
    QCOMPARE(m->planeacionId(), id);
    QSignalSpy resultados(m.get(), &ModeloLienzo::resultadosChanged);
    QVERIFY(!m->aplicar());
    QCOMPARE(m->mensaje(), u"Hay bloques con error antes de la TV"_s);
    QCOMPARE(m->errorTv(), m->mensaje());
    QCOMPARE(resultados.count(), 1);
    QCOMPARE(valor(u"SELECT version FROM scada.planeacion WHERE id = ?"_s, {id}).toInt(), 0);
    QCOMPARE(valor(u"SELECT count(*) FROM scada.asignacion"_s).toInt(), 0);
}

void PruebaModeloLienzoAplicar::segundoPlanDelTurno()
{
    const qlonglong primero = plan(u"Primero"_s, planDelTurno());
    const qlonglong segundo = plan(u"Segundo"_s, programa({u"S5 8 OP-2"_s}));
    const auto m = abrir(m_admin);
    QVERIFY(m->abrirPlaneacion(primero));
    QVERIFY2(m->aplicar(), qPrintable(m->mensaje()));
    QVERIFY(m->abrirPlaneacion(segundo));
    QVERIFY2(m->aplicar(), qPrintable(m->mensaje()));
    QCOMPARE(abiertas(segundo), QStringList{u"S5 8 OP-2 programacion este"_s});
    QCOMPARE(valor(u"SELECT string_agg(nombre, ',') FROM scada.planeacion WHERE en_produccion AND turno = 'A'"_s)
                 .toString(),
             u"Segundo"_s);
    QCOMPARE(valor(u"SELECT count(*) FROM scada.asignacion WHERE planeacion_id = ? AND fin IS NOT NULL"_s, {primero})
                 .toInt(),
             2);
}

// A statement that fails halfway, here a plant trigger refusing one station,
// takes back everything the apply did before it.
void PruebaModeloLienzoAplicar::fallaDejaElTurnoComoEstaba()
{
    const qlonglong anterior = plan(u"Anterior"_s, programa({u"S5 8 OP-2"_s}), u"A"_s, u"turno"_s, true);
    QVERIFY(m_base.ejecutar(
        u"INSERT INTO scada.asignacion (estacion_id, trabajador_id, orden, turno, inicio, planeacion_id, origen) "
        u"VALUES ('S5', 8, 'OP-2', 'A', now() - interval '1 hour', %1, 'programacion')"_s.arg(anterior)));
    QVERIFY(cambioCapitan(u"S12 7 OP-2 ayer"_s));
    const QStringList antes = abiertas(anterior);
    QCOMPARE(antes.size(), 2);
    const qlonglong id = plan(u"Falla"_s, planDelTurno());
    QVERIFY(m_base.ejecutar(uR"(
        CREATE FUNCTION scada.prueba_mantenimiento() RETURNS trigger LANGUAGE plpgsql AS $f$
        BEGIN
            IF NEW.estacion_id = 'S3' THEN
                RAISE EXCEPTION 'La estación S3 está en mantenimiento';
            END IF;
            RETURN NEW;
        END $f$;
        CREATE TRIGGER prueba_mantenimiento BEFORE INSERT ON scada.asignacion
            FOR EACH ROW EXECUTE FUNCTION scada.prueba_mantenimiento();
    )"_s));
    const auto m = abrir(m_admin);
    QVERIFY(m->abrirPlaneacion(id));
    QVERIFY(!m->agregarNodo(u"numero"_s, 900, 900).isEmpty());
    const bool aplicada = m->aplicar();
    QVERIFY(m_base.ejecutar(u"DROP TRIGGER prueba_mantenimiento ON scada.asignacion; "
                            u"DROP FUNCTION scada.prueba_mantenimiento()"_s));
    QVERIFY(!aplicada);
    QVERIFY2(m->mensaje().contains(u"La estación S3 está en mantenimiento"_s), qPrintable(m->mensaje()));
    QVERIFY(m->hayCambios());
    QVERIFY(m->aplicadaEn().isEmpty());
    QCOMPARE(abiertas(anterior), antes);
    QCOMPARE(valor(u"SELECT count(*) FROM scada.asignacion"_s).toInt(), 2);
    QCOMPARE(valor(u"SELECT string_agg(concat_ws('/', nombre, en_produccion, version), ',' ORDER BY id) "
                   u"FROM scada.planeacion"_s)
                 .toString(),
             u"Anterior/t/0,Falla/f/0"_s);
    // The model's connection is usable again at once.
    QVERIFY(m->guardar());
}

// Another session holds the assignments while a plan is applied on the
// window's thread: the apply gives up on the lock before the statement's own
// bound, by the connection's own bounds, says the table is held, and leaves
// the shift as it was.
void PruebaModeloLienzoAplicar::aplicarConTablaRetenida()
{
    const qlonglong id = plan(u"Retenido"_s, planDelTurno());
    const auto m = abrir(m_admin);
    QVERIFY(m->abrirPlaneacion(id));
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"scada.asignacion"_s,
                          3 * kEsperaSentenciaMs);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    QVERIFY(!m->aplicar());
    QVERIFY(!candado.cancelo());
    // A PREPARE that fails on the held table says so, not a syntax error of
    // an EXECUTE sent after it.
    QVERIFY2(m->mensaje().contains(textoEspera(u"55P03"_s)), qPrintable(m->mensaje()));
    QVERIFY(m->aplicadaEn().isEmpty());
    candado.soltar();
    QCOMPARE(valor(u"SELECT count(*) FROM scada.asignacion"_s).toInt(), 0);
    QCOMPARE(valor(u"SELECT en_produccion FROM scada.planeacion WHERE id = ?"_s, {id}).toBool(), false);
}

void PruebaModeloLienzoAplicar::sinPermiso()
{
    const qlonglong id = plan(u"Del capitán"_s, planDelTurno());
    const auto m = abrir(m_capitan);
    QCOMPARE(m->planeacionId(), id);
    QVERIFY(!m->aplicar());
    QCOMPARE(m->mensaje(), u"Tu departamento no puede cambiar asignaciones"_s);
    QCOMPARE(valor(u"SELECT count(*) FROM scada.asignacion"_s).toInt(), 0);
}

// The shift list cannot be read for lack of permission: each operation says
// what the department may not do, and nothing is evaluated or written.
void PruebaModeloLienzoAplicar::turnosSinPermiso()
{
    const qlonglong id = plan(u"Sin turnos"_s, planDelTurno());
    const auto m = abrir(m_sinTurnos);
    QCOMPARE(m->planeacionId(), id);
    QCOMPARE(m->mensaje(), u"Tu departamento no puede mostrar cosas en el Tablero"_s);
    QVERIFY(m->resultados().isEmpty());
    QVERIFY(!m->aplicar());
    QCOMPARE(m->mensaje(), u"Tu departamento no puede cambiar asignaciones"_s);
    QCOMPARE(valor(u"SELECT version FROM scada.planeacion WHERE id = ?"_s, {id}).toInt(), 0);
}

void PruebaModeloLienzoAplicar::resultados()
{
    QJsonObject grafo = planDelTurno();
    QJsonArray nodos = grafo.value(u"nodos"_s).toArray();
    nodos.append(QJsonObject{
        {u"id"_s, u"num"_s}, {u"tipo"_s, u"numero"_s}, {u"params"_s, QJsonObject{{u"valor"_s, 2.5}}}});
    nodos.append(QJsonObject{{u"id"_s, u"ver"_s},
                             {u"tipo"_s, u"mostrar_en_tablero"_s},
                             {u"params"_s, QJsonObject{{u"titulo"_s, u"Meta"_s}}}});
    grafo.insert(u"nodos"_s, nodos);
    QJsonArray cables = grafo.value(u"cables"_s).toArray();
    cables.append(cable(u"num"_s, u"ver"_s, u"valor"_s));
    grafo.insert(u"cables"_s, cables);
    plan(u"Vista"_s, grafo);
    const auto m = abrir(m_admin);

    const QVariantMap r = m->resultados();
    QCOMPARE(r.value(u"num"_s).toMap().value(u"texto"_s).toString(), u"2.5"_s);
    QVERIFY(!r.value(u"num"_s).toMap().value(u"sinValor"_s).toBool());
    QVERIFY(!r.value(u"num"_s).toMap().contains(u"tarjetas"_s));
    QCOMPARE(r.value(u"tv"_s).toMap().value(u"tarjetas"_s).toStringList(),
             (QStringList{u"Fresa — Javier · Soporte"_s, u"Prensa — Omar · Soporte"_s}));
    QCOMPARE(r.value(u"tv"_s).toMap().value(u"texto"_s).toString(), QString());
    QCOMPARE(r.value(u"ver"_s).toMap().value(u"tarjetas"_s).toStringList(), QStringList{u"Meta: 2.5"_s});
    QCOMPARE(r.value(u"e0"_s).toMap().value(u"texto"_s).toString(), u"Fresa"_s);
    QCOMPARE(m->errorTv(), QString());

    // Every run is announced, also when nothing changed.
    QSignalSpy cambios(m.get(), &ModeloLienzo::resultadosChanged);
    m->recalcular();
    QVERIFY(m->recalculado());
    m->recalcular();
    QVERIFY(m->recalculado());
    QCOMPARE(cambios.count(), 2);
    QCOMPARE(m->resultados(), r);
}

void PruebaModeloLienzoAplicar::errorTvDeOtra_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("errorTv");
    QTest::addRow("programa de turno") << u"turno"_s << u"Hay bloques con error antes de la TV"_s;
    QTest::addRow("carpeta otra") << u"otra"_s << QString();
}

void PruebaModeloLienzoAplicar::errorTvDeOtra()
{
    QFETCH(QString, tipo);
    QFETCH(QString, errorTv);
    QJsonObject grafo = programa({});
    QJsonArray nodos = grafo.value(u"nodos"_s).toArray();
    nodos.append(QJsonObject{{u"id"_s, u"suelta"_s}, {u"tipo"_s, u"asignacion"_s}});
    grafo.insert(u"nodos"_s, nodos);
    grafo.insert(u"cables"_s, QJsonArray{cable(u"suelta"_s, u"tv"_s, u"asignaciones"_s)});
    plan(u"Con error"_s, grafo, u"A"_s, tipo);
    const auto m = abrir(m_admin);
    QCOMPARE(m->errorTv(), errorTv);
    QCOMPARE(m->resultados().value(u"suelta"_s).toMap().value(u"error"_s).toString(),
             u"Falta la entrada Estación"_s);
}

// A connection that died under the recalculation (the shifts held elsewhere
// keep it on the server until its session is ended): the model's own
// connection is closed, the results stay, and the next run, read apart,
// clears only its own message.
void PruebaModeloLienzoAplicar::conexionPerdidaYRecuperada()
{
    plan(u"Vista"_s, planDelTurno());
    const auto m = abrir(m_admin);
    const QVariantMap antes = m->resultados();
    QVERIFY(!antes.isEmpty());
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"scada.turno"_s, 3 * kEsperaSentenciaMs);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    QSignalSpy cambios(m.get(), &ModeloLienzo::resultadosChanged);
    m->recalcular();
    QTRY_VERIFY(esperandoCandado(m_admin) > 0);
    QVERIFY(m_base.ejecutar(
        u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(m_admin)));
    QVERIFY(m->recalculado());
    QCOMPARE(m->mensaje(), u"Sin conexión a la base"_s);
    QCOMPARE(cambios.count(), 0);
    QCOMPARE(m->resultados(), antes);
    candado.soltar();

    m->recalcular();
    QVERIFY(m->recalculado());
    QCOMPARE(m->mensaje(), QString());
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(m->resultados(), antes);
    // The reply opened nothing on this thread; a person's next action does.
    QVERIFY(!QSqlDatabase::database(m->nombreConexion(), false).isOpen());
    QVERIFY(!m->turnos().isEmpty());
    QVERIFY(QSqlDatabase::database(m->nombreConexion(), false).isOpen());

    m->fijarMensaje(u"Guardado"_s);
    m->recalcular();
    QVERIFY(m->recalculado());
    QCOMPARE(m->mensaje(), u"Guardado"_s);
}

// A recalculation let go (a newer one, or the canvas closed) is cancelled on
// the server, and the window's thread never waits for it.
void PruebaModeloLienzoAplicar::recalculoSoltado()
{
    plan(u"Vista"_s, planDelTurno());
    auto m = abrir(m_admin);
    // The server's log from here on: it says how each statement ended.
    const QString ruta = u"current_setting('data_directory') || '/../servidor.log'"_s;
    const qint64 desde = valor(u"SELECT (pg_stat_file(%1)).size"_s.arg(ruta)).toLongLong();
    const auto registro = [&] {
        return valor(u"SELECT pg_read_file(%1, ?, 100000000)"_s.arg(ruta), {desde}).toString();
    };
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"scada.turno"_s, 3 * kEsperaSentenciaMs);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    QSignalSpy cambios(m.get(), &ModeloLienzo::resultadosChanged);
    m->recalcular();
    // Each read apart opens its own connection first, which on a busy machine
    // may take longer than QTRY's five seconds: what is waited for is seen in
    // pg_locks, so a longer wait costs nothing when it comes.
    QTRY_COMPARE_WITH_TIMEOUT(pidEsperando(m_admin).size(), 1, 3 * kEsperaSentenciaMs);
    const QStringList primero = pidEsperando(m_admin);
    m->recalcular();
    // The first one's statement goes; the newer one waits alone. Each look
    // reads the server once: two reads could see the first still waiting
    // and then nobody, which together passed for the newer one alone.
    QStringList segundo;
    const auto soloElNuevo = [&] {
        segundo = pidEsperando(m_admin);
        return segundo.size() == 1 && segundo != primero;
    };
    QTRY_VERIFY_WITH_TIMEOUT(soloElNuevo(), 3 * kEsperaSentenciaMs);
    m.reset();
    // Each statement let go ends at its cancel, not at its own lock bound
    // (55P03, four seconds on): the server logs which for its process.
    for (const QString &pid : primero + segundo) {
        const QRegularExpression cancelado(u"\\[%1\\] ERROR:\\s+canceling statement due to user request"_s.arg(pid));
        QTRY_VERIFY_WITH_TIMEOUT(registro().contains(cancelado), 3 * kEsperaSentenciaMs);
        const QRegularExpression acotado(u"\\[%1\\] ERROR:\\s+canceling statement due to lock timeout"_s.arg(pid));
        QVERIFY2(!registro().contains(acotado), qPrintable(pid));
    }
    QCOMPARE(esperandoCandado(m_admin), 0);
    QVERIFY(!candado.cancelo());
    QCOMPARE(cambios.count(), 0);
}

QTEST_MAIN(PruebaModeloLienzoAplicar)
#include "PruebaModeloLienzoAplicar.moc"
