/*
 * Runs the requests model against a real test base: what creating, editing and cancelling write,
 * what they refuse, and which message the person reads. Each case prepares its own plant, changes
 * rows or tables behind the model's back, and then compares both the model and the stored rows.
 * The list is judged only after leida has answered, because a refresh is not finished when the
 * call returns. The cases about locks use a second thread or a second session to hold a row or a
 * table while the model waits.
 */
#include "ConexionBd.h"
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "MensajeServidor.h"
#include "PlantaSolicitudes.h"
#include "guardasSql.h"
#include "logistica/ModeloSolicitudes.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Planta = PlantaSolicitudes;

// The first request of the list. An empty list gives an empty map, so a missing row fails a
// comparison instead of crashing the test.
QVariantMap primera(const ModeloSolicitudes &m) { return m.solicitudes().value(0).toMap(); }

}  // namespace

class PruebaModeloSolicitudes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validar_data();
    void validar();
    void crear_data();
    void crear();
    void fueraDeTurno();
    void ordenRepetida();
    void estados_data();
    void estados();
    void editar();
    void cancelar();
    void sinTransaccion_data();
    void sinTransaccion();
    void bloqueoDeFila_data();
    void bloqueoDeFila();
    void filaNoBloqueada_data();
    void filaNoBloqueada();
    void sinTablas();
    void listaNoLeida();
    void mensajeRepetido();
    void cuentaRechazada();
    void cambioConTablaRetenida_data();
    void cambioConTablaRetenida();
};

// The rows fix the order of the checks: write block, then piece, quantity and line. A row that
// breaks several rules at once expects the message of the earliest.
void PruebaModeloSolicitudes::validar_data()
{
    QTest::addColumn<QString>("pieza");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<int>("linea");
    QTest::addColumn<QString>("bloqueo");
    QTest::addColumn<QString>("quitar");  // a table dropped first
    QTest::addColumn<QString>("mensaje");
    const QString vieja = u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
    // The piece is only spaces and the quantity is 0 too; the piece is the one named.
    QTest::addRow("la pieza va primero") << u"   "_s << 0 << 1 << QString() << QString() << u"Escribe la pieza"_s;
    QTest::addRow("cantidad negativa") << u"Brida"_s << -3 << 1 << QString() << QString()
                                       << u"La cantidad debe ser mayor que 0"_s;
    QTest::addRow("cantidad cero") << u"Brida"_s << 0 << 1 << QString() << QString()
                                   << u"La cantidad debe ser mayor que 0"_s;
    QTest::addRow("sin línea elegida") << u"Brida"_s << 5 << -1 << QString() << QString()
                                       << u"Elige una línea que tenga estaciones"_s;
    QTest::addRow("línea sin estaciones") << u"Brida"_s << 5 << 7 << QString() << QString()
                                          << u"Elige una línea que tenga estaciones"_s;
    QTest::addRow("falta una tabla") << u"Brida"_s << 5 << 1 << QString() << u"scada.solicitud"_s << u"Sin datos"_s;
    // Everything is wrong here, and only the write block is reported.
    QTest::addRow("solo lectura antes que todo") << QString() << 0 << -1 << vieja << QString() << vieja;
}

void PruebaModeloSolicitudes::validar()
{
    QFETCH(QString, pieza);
    QFETCH(int, cantidad);
    QFETCH(int, linea);
    QFETCH(QString, bloqueo);
    QFETCH(QString, quitar);
    QFETCH(QString, mensaje);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // Dropped before the model exists, so that its first read already finds the table gone.
    if (!quitar.isEmpty())
        QVERIFY(p.base.ejecutar(u"DROP TABLE %1 CASCADE"_s.arg(quitar)));
    auto m = p.modelo();
    // The text is both the switch and the message: any text that is not empty blocks writing and
    // is shown as it is.
    m->bloqueoEscritura = bloqueo;
    QVERIFY(!m->crear(pieza, cantidad, linea));
    QCOMPARE(m->mensaje(), mensaje);
    // Counts the orders and not the requests, because one row has dropped the requests table.
    QCOMPARE(p.valor(u"SELECT count(*) FROM scada.orden"_s).toInt(), 0);
}

// The order's name is SOL- and the request's id filled up to four digits. Four is a minimum: after
// 6 comes SOL-0007, and after 12344 comes SOL-12345 uncut.
void PruebaModeloSolicitudes::crear_data()
{
    QTest::addColumn<int>("ultimo");  // the sequence's last number
    QTest::addColumn<QString>("orden");
    QTest::addRow("cuatro cifras") << 6 << u"SOL-0007"_s;
    QTest::addRow("más de cuatro cifras") << 12344 << u"SOL-12345"_s;
}

void PruebaModeloSolicitudes::crear()
{
    QFETCH(int, ultimo);
    QFETCH(QString, orden);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // Two arguments mark the number as already used, so the next id is ultimo + 1.
    QVERIFY(p.base.ejecutar(u"SELECT setval(pg_get_serial_sequence('scada.solicitud', 'id'), %1)"_s.arg(ultimo)));
    auto m = p.modelo();
    QCOMPARE(m->lineas(), (QVariantList{1, 2}));
    QVERIFY(m->solicitudes().isEmpty());

    // Attached once the first read is over, so the one signal expected is that of the new request.
    QSignalSpy cambios(m.get(), &ModeloSolicitudes::solicitudesChanged);
    // The spaces around the piece must be gone in the order and in the list alike.
    QVERIFY(m->crear(u"  Brida especial "_s, 25, 2));
    QVERIFY(Planta::leida(*m));
    QCOMPARE(m->mensaje(), u"Se mandó a la TV: %1"_s.arg(orden));
    QCOMPARE(cambios.count(), 1);
    // The request is stored as two rows. The order carries the piece and takes the quantity as its
    // meta; the request points to it by name.
    QCOMPARE(p.valor(u"SELECT string_agg(concat_ws('|', orden, pieza, meta, linea, proceso, origen), ',') "
                     "FROM scada.orden"_s)
                 .toString(),
             u"%1|Brida especial|25|2|Solicitud|manual"_s.arg(orden));
    // Date and shift come from the plant's pinned clock and not from the machine's, which is why
    // they can be compared with fixed text.
    QCOMPARE(p.valor(u"SELECT concat_ws('|', id, orden, cantidad, linea, fecha, turno) FROM scada.solicitud"_s)
                 .toString(),
             u"%1|%2|25|2|2025-03-07|Matutino"_s.arg(ultimo + 1).arg(orden));

    const QVariantMap r = primera(*m);
    // Fails when a key is added to or removed from the row, as a reminder that whoever reads these
    // maps is affected. The list shows the date as day and month only.
    QCOMPARE(r.size(), 11);
    QCOMPARE(r.value(u"id"_s).toLongLong(), qlonglong(ultimo + 1));
    QCOMPARE(r.value(u"orden"_s).toString(), orden);
    QCOMPARE(r.value(u"pieza"_s).toString(), u"Brida especial"_s);
    QCOMPARE(r.value(u"fecha"_s).toString(), u"07/03"_s);
    QCOMPARE(r.value(u"turno"_s).toString(), u"Matutino"_s);
    QCOMPARE(r.value(u"estado"_s).toString(), u"pendiente"_s);
    QCOMPARE(r.value(u"operador"_s).toString(), QString());
    QCOMPARE(r.value(u"avance"_s).toLongLong(), 0LL);
}

void PruebaModeloSolicitudes::fueraDeTurno()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // 05:45 lies before the morning shift begins at 06:00, so there is no shift to store with the
    // request.
    QVERIFY(p.base.ejecutar(u"UPDATE scada.ajuste SET valor = '2025-03-07 05:45' WHERE clave = 'hora_fija'"_s));
    auto m = p.modelo();
    QVERIFY(!m->crear(u"Brida"_s, 5, 1));
    QCOMPARE(m->mensaje(), u"Fuera de turno: no hay turno para la solicitud"_s);
    // One sum over both tables: neither an order nor a request may be left behind.
    QCOMPARE(p.valor(u"SELECT (SELECT count(*) FROM scada.orden) + (SELECT count(*) FROM scada.solicitud)"_s).toInt(),
             0);
}

void PruebaModeloSolicitudes::ordenRepetida()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // The next id will be 7, whose order name is already taken by another piece.
    QVERIFY(p.base.ejecutar(u"INSERT INTO scada.orden (orden, pieza, meta) VALUES ('SOL-0007', 'Otra', 1); "
                            "SELECT setval(pg_get_serial_sequence('scada.solicitud', 'id'), 6);"_s));
    auto m = p.modelo();
    QVERIFY(!m->crear(u"Brida especial"_s, 5, 1));
    QCOMPARE(m->mensaje(), u"Ya existe la orden SOL-0007"_s);
    // The clash is found on writing, and the request must not survive without its order. The older
    // order keeps its own piece.
    QCOMPARE(p.valor(u"SELECT count(*) FROM scada.solicitud"_s).toInt(), 0);
    QCOMPARE(p.valor(u"SELECT string_agg(orden || ':' || pieza, ',') FROM scada.orden"_s).toString(),
             u"SOL-0007:Otra"_s);
    QVERIFY(m->solicitudes().isEmpty());
}

// The seeded request asks for 10 pieces. Cancelled comes first; 10 or more pieces make it
// finished; an unfinished one is assigned only if the assignment falls in the current shift, and
// is otherwise pending again.
void PruebaModeloSolicitudes::estados_data()
{
    QTest::addColumn<QString>("hora");        // the plant clock
    QTest::addColumn<QString>("asignada");    // plant wall time of the assignment, empty for none
    QTest::addColumn<bool>("cancelada");
    QTest::addColumn<int>("piezas");          // made at its station after the assignment
    QTest::addColumn<QString>("estado");
    QTest::addColumn<qlonglong>("avance");
    QTest::addColumn<bool>("cambiable");

    const QString nueve = u"2025-03-07 09:00"_s;
    QTest::addRow("sin asignar") << nueve << QString() << false << 0 << u"pendiente"_s << 0LL << true;
    QTest::addRow("cancelada") << nueve << QString() << true << 0 << u"cancelada"_s << 0LL << false;
    QTest::addRow("asignada en este turno") << nueve << u"2025-03-07 07:00"_s << false << 3 << u"asignada"_s << 3LL
                                            << false;
    // The start of the shift belongs to it: an assignment at exactly 06:00 counts as this shift's.
    QTest::addRow("asignada al empezar el turno") << nueve << u"2025-03-07 06:00"_s << false << 0 << u"asignada"_s
                                                  << 0LL << false;
    // Progress stops at the quantity asked for: 12 pieces made read as 10.
    QTest::addRow("pasada de su cantidad") << nueve << u"2025-03-07 07:00"_s << false << 12 << u"terminada"_s << 10LL
                                           << false;
    // Assigned the day before at 15:00 with 4 of 10 made: it goes back to pending and may be
    // changed, but keeps its 4 pieces.
    QTest::addRow("de un turno anterior sin terminar")
        << nueve << u"2025-03-06 15:00"_s << false << 4 << u"pendiente"_s << 4LL << true;
    QTest::addRow("de un turno anterior terminada")
        << nueve << u"2025-03-06 15:00"_s << false << 10 << u"terminada"_s << 10LL << false;
    // At 05:45 there is no current shift. The request reads as pending, yet a change is still
    // refused.
    QTest::addRow("fuera de todo turno") << u"2025-03-07 05:45"_s << u"2025-03-07 01:00"_s << false << 4
                                         << u"pendiente"_s << 4LL << false;
}

void PruebaModeloSolicitudes::estados()
{
    QFETCH(QString, hora);
    QFETCH(QString, asignada);
    QFETCH(bool, cancelada);
    QFETCH(int, piezas);
    QFETCH(QString, estado);
    QFETCH(qlonglong, avance);
    QFETCH(bool, cambiable);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.sembrarSolicitud());
    // The pinned clock is set before the model is made, so its first read already judges by it.
    QVERIFY(p.base.ejecutar(u"UPDATE scada.ajuste SET valor = '%1' WHERE clave = 'hora_fija'"_s.arg(hora)));
    if (cancelada)
        QVERIFY(p.base.ejecutar(u"UPDATE scada.solicitud SET cancelada_en = now()"_s));
    if (!asignada.isEmpty()) {
        // The rows give wall time; the base needs the instant, so it is converted in the plant's
        // zone whatever the server's own zone is.
        const QString instante = u"('%1'::timestamp AT TIME ZONE 'America/Mexico_City')"_s.arg(asignada);
        // Two readings at the same station: the row's pieces 5 minutes after the assignment, and
        // 50 pieces 1 minute before it. The 50 must not count; if they did, 3 would read as 10.
        QVERIFY(p.base.ejecutar(
            u"UPDATE scada.solicitud SET estacion_id = 'E2', trabajador_id = 4, asignada_en = %1; "
            "INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok) VALUES ('E2', %1 + interval '5 minutes', "
            "%2), ('E2', %1 - interval '1 minute', 50);"_s.arg(instante)
                .arg(piezas)));
    }

    auto m = p.modelo();
    const QVariantMap r = primera(*m);
    QCOMPARE(r.value(u"estado"_s).toString(), estado);
    QCOMPARE(r.value(u"avance"_s).toLongLong(), avance);
    // The last operator and station stay visible even when an old assignment has gone back to
    // pending.
    QCOMPARE(r.value(u"operador"_s).toString(), asignada.isEmpty() ? QString() : u"Olga"_s);
    QCOMPARE(r.value(u"estacion"_s).toString(), asignada.isEmpty() ? QString() : u"E2"_s);

    // Editing and cancelling follow the same rule, decided under the row lock.
    const QString cantidadAntes = p.valor(u"SELECT cantidad FROM scada.solicitud"_s).toString();
    // The new quantity is 11, one more than the finished row has made. The refusal must rest on
    // the stored quantity of 10: judged by the new one, 10 of 11 would be unfinished and the
    // change would go through.
    QCOMPARE(m->editar(1, u"Tapa"_s, 11, 1), cambiable);
    if (!cambiable) {
        QCOMPARE(m->mensaje(), u"Ya está asignada: ya no se puede cambiar"_s);
        QCOMPARE(p.valor(u"SELECT cantidad FROM scada.solicitud"_s).toString(), cantidadAntes);
    }
    // Runs on the same request after the edit, so in the changeable rows the edit must have left
    // it changeable.
    QCOMPARE(m->cancelar(1), cambiable);
    QCOMPARE(m->mensaje(), cambiable ? u"Solicitud cancelada"_s : u"Ya está asignada: ya no se puede cambiar"_s);
}

void PruebaModeloSolicitudes::editar()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.sembrarSolicitud());
    // The clock moves to the afternoon of the next day. An edit that took date and shift anew
    // would store 2025-03-08 and another shift.
    QVERIFY(p.base.ejecutar(u"UPDATE scada.ajuste SET valor = '2025-03-08 15:00' WHERE clave = 'hora_fija'"_s));
    auto m = p.modelo();
    QVERIFY(m->editar(1, u" Tapa grande "_s, 30, 2));
    QVERIFY(Planta::leida(*m));
    QCOMPARE(m->mensaje(), u"Solicitud cambiada"_s);
    // The request keeps when it was asked; the piece lives in the order.
    QCOMPARE(p.valor(u"SELECT concat_ws('|', cantidad, linea, fecha, turno) FROM scada.solicitud"_s).toString(),
             u"30|2|2025-03-07|Matutino"_s);
    // The order follows the request: its meta takes the new quantity and its line the new line.
    QCOMPARE(p.valor(u"SELECT concat_ws('|', pieza, meta, linea) FROM scada.orden"_s).toString(),
             u"Tapa grande|30|2"_s);
    QCOMPARE(primera(*m).value(u"pieza"_s).toString(), u"Tapa grande"_s);

    // An edit passes the same check of the line as a new request, and an unknown id has its own
    // message.
    QVERIFY(!m->editar(1, u"Tapa"_s, 5, 7));
    QCOMPARE(m->mensaje(), u"Elige una línea que tenga estaciones"_s);
    QVERIFY(!m->editar(99, u"Tapa"_s, 5, 1));
    QCOMPARE(m->mensaje(), u"No se encontró la solicitud"_s);
}

void PruebaModeloSolicitudes::cancelar()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.sembrarSolicitud());
    auto m = p.modelo();
    QVERIFY(m->cancelar(1));
    QVERIFY(Planta::leida(*m));
    QCOMPARE(m->mensaje(), u"Solicitud cancelada"_s);
    QCOMPARE(primera(*m).value(u"estado"_s).toString(), u"cancelada"_s);
    // Cancelling marks the request and leaves its order in place.
    QCOMPARE(p.valor(u"SELECT count(*) FROM scada.orden WHERE orden = 'SOL-0001'"_s).toInt(), 1);

    // A cancelled request can't be cancelled again, and it gets the same message as an assigned
    // one.
    QVERIFY(!m->cancelar(1));
    QCOMPARE(m->mensaje(), u"Ya está asignada: ya no se puede cambiar"_s);
    QVERIFY(!m->cancelar(999));
    QCOMPARE(m->mensaje(), u"No se encontró la solicitud"_s);

    m->bloqueoEscritura = u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
    // Uses an id that does not exist: with writing blocked, the answer is the block and not that
    // the request was not found.
    QVERIFY(!m->cancelar(999));
    QCOMPARE(m->mensaje(), m->bloqueoEscritura);
}

void PruebaModeloSolicitudes::sinTransaccion_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addRow("crear") << u"crear"_s;
    QTest::addRow("editar") << u"editar"_s;
    QTest::addRow("cancelar") << u"cancelar"_s;
}

// Every change that cannot even begin says why, instead of leaving the last
// message on the screen as if it answered.
void PruebaModeloSolicitudes::sinTransaccion()
{
    QFETCH(QString, operacion);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.sembrarSolicitud());
    auto m = p.modelo();
    // Leaves a known message first. If the failing change said nothing, this old text would still
    // be there and the comparison below would catch it.
    QVERIFY(!m->crear(QString(), 1, 1));
    QCOMPARE(m->mensaje(), u"Escribe la pieza"_s);

    // The model's session ended by the server while the connection still
    // reads as open: its transactions never begin. The Suite begins them in
    // one trip of its own, past the driver's beginTransaction.
    QVERIFY(QSqlDatabase::database(m->nombreConexion(), false).isOpen());
    // Run through the test base's own connection: it ends the sessions of the model's account in
    // this base and leaves its own alone.
    QVERIFY(p.base.ejecutar(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1' "
                            "AND datname = current_database()"_s.arg(p.cuenta)));

    // Starts as true, so the check below passes only if the chosen operation really answered
    // false.
    bool hecho = true;
    if (operacion == u"crear")
        hecho = m->crear(u"Brida"_s, 5, 1);
    else if (operacion == u"editar")
        hecho = m->editar(1, u"Brida"_s, 5, 1);
    else
        hecho = m->cancelar(1);
    QVERIFY(!hecho);
    QCOMPARE(m->mensaje(), textoConexionPerdida());
    // The seeded request as it was: one row, quantity 10, not cancelled. This one line covers all
    // three operations.
    QCOMPARE(p.valor(u"SELECT concat_ws('|', count(*), min(cantidad), bool_and(cancelada_en IS NULL)::text) "
                     "FROM scada.solicitud"_s)
                 .toString(),
             u"1|10|true"_s);

    m.reset();
}

// otra runs in a transaction that stays open until the change is waiting, so the change began
// while the row still read as pending.
void PruebaModeloSolicitudes::bloqueoDeFila_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("otra");  // what another transaction does to the row meanwhile
    QTest::addColumn<bool>("hecho");
    const QString asignar = u"UPDATE scada.solicitud SET estacion_id = 'E1', trabajador_id = 3, asignada_en = now() "
                            "WHERE id = 1"_s;
    const QString cancelarOtra = u"UPDATE scada.solicitud SET cancelada_en = now() WHERE id = 1"_s;
    // Takes the row's lock and changes nothing. The edit then goes through, which shows that a
    // refusal comes from what the other one wrote and not from having had to wait.
    const QString soloLeer = u"SELECT id FROM scada.solicitud WHERE id = 1 FOR UPDATE"_s;
    QTest::addRow("editar tras una asignación de la TV") << u"editar"_s << asignar << false;
    QTest::addRow("cancelar tras una asignación de la TV") << u"cancelar"_s << asignar << false;
    QTest::addRow("editar tras otra cancelación") << u"editar"_s << cancelarOtra << false;
    QTest::addRow("editar tras un bloqueo que no cambia nada") << u"editar"_s << soloLeer << true;
}

// Two connections on one request: the change waits for the other transaction
// and then judges the row as that one left it.
void PruebaModeloSolicitudes::bloqueoDeFila()
{
    QFETCH(QString, operacion);
    QFETCH(QString, otra);
    QFETCH(bool, hecho);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.sembrarSolicitud());
    auto m = p.modelo();
    QCOMPARE(primera(*m).value(u"estado"_s).toString(), u"pendiente"_s);

    const ConexionBd bd = p.conexion();
    const QString clave = p.base.claveRoles();
    // Released when the row is held, or when that failed. Error text written before the release
    // can be read here after tryAcquire without a lock of its own.
    QSemaphore dentro;
    QString errorOtra;
    // The other transaction ends only once the change is seen waiting for
    // its row (a lock on the server), not after a while.
    std::atomic_bool vistaEsperando{false};
    // A Qt SQL connection may be used only in the thread that opened it, so the thread opens its
    // own. It takes the locals by reference, so they must outlive it.
    std::unique_ptr<QThread> hilo(QThread::create([&] {
        const QString nombre = u"otra_transaccion"_s;
        const QString vigia = u"otra_vigia"_s;
        {
            // One connection holds the row in its transaction, the other looks at the server's
            // activity.
            if (!bd.abrir(nombre, &errorOtra, clave) || !bd.abrir(vigia, &errorOtra, clave)) {
                dentro.release();
                return;
            }
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            db.transaction();
            QSqlQuery q(db);
            if (!q.exec(otra))
                errorOtra = q.lastError().text();
            // Ends the query without ending the transaction; the row stays locked until the
            // commit.
            q.finish();
            dentro.release();
            QSqlQuery espera(QSqlDatabase::database(vigia, false));
            // After 20 seconds it commits anyway, so a change that never waits makes the case fail
            // on vistaEsperando instead of hanging.
            const QDeadlineTimer plazo(20000);
            while (!vistaEsperando && !plazo.hasExpired()) {
                // Counts this account's sessions that wait for a lock. Tables, functions and
                // operators carry their schema, so a search path can't put others in their place.
                if (espera.exec(u"SELECT pg_catalog.count(*) FROM pg_catalog.pg_stat_activity WHERE usename "
                                "OPERATOR(pg_catalog.=) CURRENT_USER AND wait_event_type OPERATOR(pg_catalog.=) "
                                "'Lock'"_s)
                    && espera.next() && espera.value(0).toInt() > 0)
                    vistaEsperando = true;
                else
                    QThread::msleep(10);
            }
            espera.finish();
            // This frees the waiting change, which reads the row again as committed.
            db.commit();
        }
        // Closed only after the inner block has destroyed the queries and handles; Qt can't remove
        // a connection properly while they exist.
        cerrarConexion(vigia);
        cerrarConexion(nombre);
    }));
    hilo->start();
    QVERIFY(dentro.tryAcquire(1, 10000));
    QVERIFY2(errorOtra.isEmpty(), qPrintable(errorOtra));

    // Blocks here until the other thread commits.
    const bool resultado = operacion == u"editar" ? m->editar(1, u"Tapa"_s, 20, 1) : m->cancelar(1);
    QVERIFY(hilo->wait(30000));
    // Without this check a change that never met the lock could pass by luck of timing.
    QVERIFY2(vistaEsperando, "el cambio no esperó a la otra transacción");
    QCOMPARE(resultado, hecho);
    if (!hecho) {
        QCOMPARE(m->mensaje(), u"Ya está asignada: ya no se puede cambiar"_s);
        QCOMPARE(p.valor(u"SELECT cantidad FROM scada.solicitud WHERE id = 1"_s).toInt(), 10);
    } else {
        QCOMPARE(p.valor(u"SELECT cantidad FROM scada.solicitud WHERE id = 1"_s).toInt(), 20);
    }
}

// Every row must fail, each with its own reason: no such request, a wait that ran out, or a
// session that was lost.
void PruebaModeloSolicitudes::filaNoBloqueada_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<qlonglong>("id");
    QTest::addColumn<bool>("retener");   // another transaction holds request 1's row meanwhile
    QTest::addColumn<bool>("terminar");  // and the model's session is ended while it waits for it
    QTest::addColumn<QString>("mensaje");
    const QString noEsta = u"No se encontró la solicitud"_s;
    QTest::addRow("editar, una solicitud que no existe") << u"editar"_s << 99LL << false << false << noEsta;
    // 55P03 is the PostgreSQL code for a lock that could not be had in time.
    QTest::addRow("editar, la fila retenida más allá del plazo")
        << u"editar"_s << 1LL << true << false << textoEspera(u"55P03"_s);
    QTest::addRow("editar, la conexión terminada en la espera")
        << u"editar"_s << 1LL << true << true << textoConexionPerdida();
    QTest::addRow("cancelar, la conexión terminada en la espera")
        << u"cancelar"_s << 1LL << true << true << textoConexionPerdida();
}

// The request's row could not be locked: only a statement that ran and found
// no row says the request is gone. A wait past the bound and a session ended
// by the server say so; before, a lost connection read "No se encontró la
// solicitud". Nothing is written.
void PruebaModeloSolicitudes::filaNoBloqueada()
{
    QFETCH(QString, operacion);
    QFETCH(qlonglong, id);
    QFETCH(bool, retener);
    QFETCH(bool, terminar);
    QFETCH(QString, mensaje);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.sembrarSolicitud());
    auto m = p.modelo();

    const ConexionBd bd = p.conexion();
    const QString clave = p.base.claveRoles();
    QSemaphore dentro;
    // The opposite direction of dentro: the main thread says here that the change has returned and
    // the row may be let go.
    QSemaphore listo;
    QString errorOtra;
    std::atomic_bool terminada{false};
    std::unique_ptr<QThread> hilo;
    // QVERIFY leaves the function when it fails, and the thread still uses these locals. The guard
    // is declared after them, so it runs before they are destroyed: it lets the thread go on and
    // waits for it. One release too many does no harm.
    const auto soltar = qScopeGuard([&] {
        listo.release();
        if (hilo)
            hilo->wait(30000);
    });
    if (retener) {
        hilo.reset(QThread::create([&] {
            const QString nombre = u"retiene_fila"_s;
            const QString vigia = u"vigia_fila"_s;
            {
                if (!bd.abrir(nombre, &errorOtra, clave) || !bd.abrir(vigia, &errorOtra, clave)) {
                    dentro.release();
                    return;
                }
                QSqlDatabase db = QSqlDatabase::database(nombre, false);
                db.transaction();
                QSqlQuery q(db);
                if (!q.exec(u"SELECT id FROM scada.solicitud WHERE id = 1 FOR UPDATE"_s))
                    errorOtra = q.lastError().text();
                q.finish();
                dentro.release();
                // Ended once it is seen waiting for the row, not after a while.
                QSqlQuery fin(QSqlDatabase::database(vigia, false));
                const QDeadlineTimer plazo(20000);
                // Skipped when the row is only to be held; the change then has to run into its own
                // limit.
                while (terminar && !terminada && !plazo.hasExpired()) {
                    // Ends the session that waits for a lock. With nobody waiting yet, bool_or
                    // over no rows is null, which reads as false, and the loop tries again.
                    if (fin.exec(u"SELECT pg_catalog.bool_or(pg_catalog.pg_terminate_backend(pid)) "
                                 "FROM pg_catalog.pg_stat_activity WHERE usename OPERATOR(pg_catalog.=) CURRENT_USER "
                                 "AND wait_event_type OPERATOR(pg_catalog.=) 'Lock'"_s)
                        && fin.next() && fin.value(0).toBool())
                        terminada = true;
                    else
                        QThread::msleep(10);
                }
                fin.finish();
                // The row stays held until the change has given up, also after its session was
                // ended, so it can't get the lock late.
                listo.tryAcquire(1, 30000);
                db.rollback();
            }
            cerrarConexion(vigia);
            cerrarConexion(nombre);
        }));
        hilo->start();
        QVERIFY(dentro.tryAcquire(1, 10000));
        QVERIFY2(errorOtra.isEmpty(), qPrintable(errorOtra));
    }

    // For the id that does not exist no thread was started, and the statement simply finds no row.
    const bool hecho = operacion == u"editar" ? m->editar(id, u"Tapa"_s, 20, 1) : m->cancelar(id);
    listo.release();
    if (hilo)
        QVERIFY(hilo->wait(30000));
    QVERIFY(!hecho);
    // Proves that the session was ended while it waited, and that in the other rows nobody ended
    // it.
    QCOMPARE(terminada.load(), terminar);
    QCOMPARE(m->mensaje(), mensaje);
    QCOMPARE(p.valor(u"SELECT concat_ws('|', count(*), min(cantidad), bool_and(cancelada_en IS NULL)::text) "
                     "FROM scada.solicitud"_s)
                 .toString(),
             u"1|10|true"_s);
}

// A missing table is a state of its own: list and lines are emptied and sinDatos turns true,
// unlike a read that fails, see listaNoLeida.
void PruebaModeloSolicitudes::sinTablas()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.sembrarSolicitud());
    auto m = p.modelo();
    QCOMPARE(m->solicitudes().size(), 1);
    QVERIFY(!m->sinDatos());

    // The requests table is still there; losing the orders alone is enough.
    QVERIFY(p.base.ejecutar(u"DROP TABLE scada.orden CASCADE"_s));
    QSignalSpy cambios(m.get(), &ModeloSolicitudes::solicitudesChanged);
    QSignalSpy sinDatos(m.get(), &ModeloSolicitudes::sinDatosChanged);
    m->actualizar();
    QVERIFY(Planta::leida(*m));
    QVERIFY(m->sinDatos());
    QVERIFY(m->solicitudes().isEmpty());
    QVERIFY(m->lineas().isEmpty());
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(sinDatos.count(), 1);
    // A second read with the same result must send no signals, so both counts stay at 1.
    m->actualizar();
    QVERIFY(Planta::leida(*m));
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(sinDatos.count(), 1);

    // In this state a change answers with the missing data, not with a request that was not found.
    QVERIFY(!m->cancelar(1));
    QCOMPARE(m->mensaje(), u"Sin datos"_s);
    QVERIFY(!m->crear(u"Brida"_s, 1, 1));
    QCOMPARE(m->mensaje(), u"Sin datos"_s);
}

void PruebaModeloSolicitudes::listaNoLeida()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.sembrarSolicitud());
    auto m = p.modelo();
    QCOMPARE(m->solicitudes().size(), 1);

    // The tables stay, but the function the list calls for its progress is gone, so the read
    // itself fails.
    QVERIFY(p.base.ejecutar(u"ALTER FUNCTION scada.avance_solicitud(bigint) RENAME TO avance_fuera"_s));
    m->actualizar();
    QVERIFY(Planta::leida(*m));
    QCOMPARE(m->mensaje(), u"Sin conexión a la base"_s);
    // After a failed read the last list and lines stay on screen with the notice beside them.
    QCOMPARE(m->solicitudes().size(), 1);
    QCOMPARE(m->lineas(), (QVariantList{1, 2}));

    // The connection was dropped; the next refresh opens a new one and clears the notice.
    QVERIFY(p.base.ejecutar(u"ALTER FUNCTION scada.avance_fuera(bigint) RENAME TO avance_solicitud"_s));
    m->actualizar();
    QVERIFY(Planta::leida(*m));
    QCOMPARE(m->mensaje(), QString());
    QCOMPARE(m->solicitudes().size(), 1);
}

void PruebaModeloSolicitudes::mensajeRepetido()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    QSignalSpy mensajes(m.get(), &ModeloSolicitudes::mensajeChanged);
    // Quantities 0 and -1 fail with the same text. The signal tells of a change of text, so the
    // second failure sends none.
    QVERIFY(!m->crear(u"Brida"_s, 0, 1));
    QVERIFY(!m->crear(u"Brida"_s, -1, 1));
    QCOMPARE(mensajes.count(), 1);
}

void PruebaModeloSolicitudes::cuentaRechazada()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // The server answers but refuses the password.
    auto m = p.modelo(u"no-es-la-clave"_s);
    QVERIFY(m->rechazada);
    QCOMPARE(m->mensaje(), u"Sin conexión a la base"_s);
    QTimer *temporizador = m->findChild<QTimer *>();
    QVERIFY(temporizador);
    // After a rejection the periodic refresh stops, so a wrong password is not tried over and
    // over.
    QVERIFY(!temporizador->isActive());

    // A server that cannot be reached is no rejection: the refresh goes on.
    ConexionBd lejos = p.conexion();
    // Nothing is expected to listen on port 1, so the connection fails before any password is
    // judged.
    lejos.puerto = 1;
    ModeloSolicitudes inalcanzable(lejos, {});
    QVERIFY(Planta::leida(inalcanzable));
    QVERIFY(!inalcanzable.rechazada);
    QCOMPARE(inalcanzable.mensaje(), u"Sin conexión a la base"_s);
    // Same message as for the rejected account; only rechazada and the running timer tell the two
    // apart.
    QVERIFY(inalcanzable.findChild<QTimer *>()->isActive());
}

// A change the person asks for still runs on the window's connection, and
// gives up within that connection's bound when the request's table is held
// elsewhere, saying so; nothing is written.
void PruebaModeloSolicitudes::cambioConTablaRetenida_data()
{
    // Each row names a change and the table it will find held. Together they cover the row to be
    // edited, the check before a creation and the insert itself.
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("tabla");
    QTest::addRow("editar, la solicitud") << u"editar"_s << u"scada.solicitud"_s;
    // The check of the line's stations is a read too: a held table is not a
    // line without stations.
    QTest::addRow("crear, las estaciones") << u"crear"_s << u"scada.estacion"_s;
    // Held after the checks: the insert's own statement waits.
    QTest::addRow("crear, las órdenes") << u"crear"_s << u"scada.orden"_s;
}

void PruebaModeloSolicitudes::cambioConTablaRetenida()
{
    QFETCH(QString, operacion);
    QFETCH(QString, tabla);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.sembrarSolicitud());
    auto m = p.modelo();
    // Held by another session with a limit of three statement waits, so the change has to give up
    // first. That the lock did not end early is checked below through cancelo.
    CandadoPrueba candado(p.base.conexion(), p.base.claveSuperusuario(), tabla, 3 * kEsperaSentenciaMs);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    QVERIFY(operacion == u"editar" ? !m->editar(1, u"Tapa"_s, 20, 1) : !m->crear(u"Tapa"_s, 20, 1));
    QVERIFY(!candado.cancelo());
    // The lock's wait gives up before the statement's, on the connection's
    // own bounds: the person reads that the table is held.
    QCOMPARE(m->mensaje(), textoEspera(u"55P03"_s));
    // Let go before counting, because the count reads the requests table and would itself wait
    // while that is held.
    candado.soltar();
    QCOMPARE(p.valor(u"SELECT concat_ws('|', count(*), min(cantidad)) FROM scada.solicitud"_s).toString(),
             u"1|10"_s);
}

// An application object without a GUI is enough here: the model needs events for its timer and
// signals, but no screen.
QTEST_GUILESS_MAIN(PruebaModeloSolicitudes)
#include "PruebaModeloSolicitudes.moc"
