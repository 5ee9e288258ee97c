/*
 * Seeds a plant database and drives the captain service against it as a client would, then checks
 * three things side by side: the service's return value and message, its change signal, and the
 * row that a superuser session finds in the table. Tests that need the server build their own
 * Planta, so no change made by one is seen by the next. In each of them preparar() must succeed
 * before servicio() is called, because it sets the login the service uses. The mapping from server
 * errors to captain's texts and the unreachable address are tested without a plant. The
 * message-log capture goes through one file-wide pointer.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "ConsultasPrueba.h"
#include "VigiaClave.h"
#include "guardasSql.h"
#include "tablero/ServicioCapitan.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUuid>

using namespace Qt::StringLiterals;

// The captain's lists and changes against a plant on the test server, through
// a captain's own login, with the plant's real functions.
class PruebaServicioCapitan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once per
    // row, so each pair must keep matching names and column names.
    void textoDeFallo_data();
    void textoDeFallo();
    void listas();
    void reasignar_data();
    void reasignar();
    void solicitudDe64Bits();
    void bloqueadoSinConexion();
    void cambioConTablaRetenida_data();
    void cambioConTablaRetenida();
    void servidorInalcanzable();
    void conexionPerdida();
    void claveFueraDeLosRegistros();
    void contrasenaBorrada();
};

namespace {

// Set for worker 1 (Carla) in preparar(). Calls that should get past the password check send this
// value together with captain id 1.
const QString kClave = u"Capitana-2025"_s;

// Two lines, three stations; a captain of every shift (Carla), one of the
// morning (Ciro) and one of the night (Nadia); operators of the morning and one
// of the night. The plant clock is pinned in the morning shift.
const QString kPlanta = uR"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-03-07 09:00');
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00'), ('Vespertino', '14:00', '22:00'),
                               ('Nocturno', '22:00', '05:30');
INSERT INTO scada.estacion VALUES ('E1', 'Corte', 1, 'Corte'), ('E2', 'Doblez', 1, 'Doblez'),
                                  ('E3', 'Torno', 2, 'Torno');
INSERT INTO scada.orden (orden, pieza, meta, linea, proceso) VALUES ('O1', 'Brida', 100, 1, 'Corte'),
                                                                    ('O2', 'Soporte', 50, 1, 'Doblez');
INSERT INTO scada.trabajador (id, nombre, rol, turno) VALUES (1, 'Carla', 'capitan', NULL),
    (2, 'Ciro', 'capitan', 'Matutino'), (7, 'Nadia', 'capitan', 'Nocturno'), (3, 'Omar', 'operador', 'Matutino'),
    (4, 'Olga', 'operador', 'Matutino'), (5, 'Otto', 'operador', 'Matutino'), (6, 'Nora', 'operador', 'Nocturno');
INSERT INTO scada.planeacion (id, nombre, turno, tipo, en_produccion, grafo_aplicado)
    VALUES (1, 'Programa matutino', 'Matutino', 'turno', true, '{}');
INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, planeacion_id, origen)
    VALUES ('E1', 'O1', 3, 'Matutino', 1, 'programacion'), ('E2', 'O2', 4, 'Matutino', 1, 'programacion');
)"_s;

// One seeded database with a captain's login on it. Each test makes its own on the stack, so the
// fixture goes away with the test, also when a failed check returns early.
struct Planta
{
    // Must stay above empresa, which is built from it: members are initialised in the order of
    // declaration and destroyed in reverse.
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    QString error;
    // Login name the service connects with, empty until preparar() has run through. Tests also use
    // it to find the service's sessions in pg_stat_activity.
    QString cuenta;

    // Works in a fixed order: the seed inserts worker 1, whose password is set next, and the login
    // comes last. It stops at the first step that fails and returns false, so callers check it
    // before anything else.
    bool preparar()
    {
        if (!empresa.sembrarPlanta(kPlanta, &error))
            return false;
        const auto r = empresa.fijarClaveCapitan(1, kClave);
        if (!r.ok) {
            error = r.mensaje;
            return false;
        }
        cuenta = empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
        return !cuenta.isEmpty();
    }

    // Takes the test server's connection data and swaps in the captain's login, so the service
    // runs with that login's rights and not the superuser's. The pointer lets a test end the
    // service at a chosen moment by closing a scope.
    std::unique_ptr<ServicioCapitan> servicio()
    {
        ConexionBd c = base.conexion();
        c.usuario = cuenta;
        return std::make_unique<ServicioCapitan>(c, base.claveRoles());
    }

    // Asks as superuser, outside the service's connection, so a check sees what the table holds
    // and not what the service reports. The leading :: is needed because this member hides the
    // free function of the same name.
    QVariant valor(const QString &sql) { return ::valor(base.superusuario(), sql); }

    QString registroServidor()
    {
        // The log lies beside the data directory: the pattern cuts the last path part, with or
        // without a closing slash, so '/a/b/datos' becomes '/a/b' and then '/a/b/servidor.log'.
        // The server itself reads the file, so the test process needs no access to it.
        return valor(u"SELECT pg_read_file(regexp_replace(current_setting('data_directory'), '/[^/]+/?$', '') || "
                     "'/servidor.log')"_s)
            .toString();
    }
};

// Keeps the order of the list, so comparing its result also checks how the service sorts. An entry
// without the key yields an empty string rather than being skipped.
QStringList nombres(const QVariantList &lista)
{
    QStringList n;
    for (const QVariant &v : lista)
        n.append(v.toMap().value(u"nombre"_s).toString());
    return n;
}

// Every message of the program's warning log while it is installed.
QStringList *s_avisos = nullptr;
// Ignores the message type, so debug and info texts are kept as well as warnings. Without a list
// set it drops the text.
void guardarAviso(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    if (s_avisos)
        s_avisos->append(texto);
}

}  // namespace

void PruebaServicioCapitan::textoDeFallo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("perdida");
    QTest::addColumn<QString>("mensaje");
    // The code alone decides here: 28P01 gives a fixed text, and the server's own wording, which
    // differs, is not shown.
    QTest::addRow("contraseña del capitán") << u"28P01"_s << u"ERROR:  Contraseña del capitán incorrecta"_s << false
                                            << u"Contraseña incorrecta"_s;
    // A set lost flag gives the connection text although the server sent a code and a message of
    // its own.
    QTest::addRow("conexión perdida con código")
        << u"57P01"_s << u"FATAL:  terminating connection"_s << true << u"Sin conexión a la base"_s;
    // With no code the failure did not come from a statement the server answered, so it reads as a
    // lost connection even though the flag is false.
    QTest::addRow("sin código") << QString() << u"server closed the connection unexpectedly"_s << false
                                << u"Sin conexión a la base"_s;
    // Only the first line reaches the captain: the "ERROR:" prefix goes, and so does the CONTEXT
    // line with its PL/pgSQL detail.
    QTest::addRow("varias líneas")
        << u"P0001"_s << u"ERROR:  La estación E9 no es de la línea 1\nCONTEXT:  PL/pgSQL function línea 12\n"_s
        << false << u"La estación E9 no es de la línea 1"_s;
    QTest::addRow("sin la palabra ERROR") << u"P0001"_s << u"  Fuera de turno: no hay turno en curso  "_s << false
                                          << u"Fuera de turno: no hay turno en curso"_s;
    // Only the leading "ERROR:" may be cut. Cutting at the last colon would leave just "no hay
    // turno en curso".
    QTest::addRow("dos puntos en el mensaje")
        << u"P0001"_s << u"ERROR:  Fuera de turno: no hay turno en curso"_s << false
        << u"Fuera de turno: no hay turno en curso"_s;
    // A failure whose message is empty says only its code, never the server's other lines.
    QTest::addRow("solo la palabra") << u"P0001"_s << u"ERROR:\nDETAIL: algo"_s << false
                                     << u"La base no pudo hacerlo (código P0001)"_s;
    // The prefix is matched in capitals, so a lower-case "error:" is taken as part of the message
    // and stays.
    QTest::addRow("error en minúsculas") << u"P0001"_s << u"error: tal cosa"_s << false << u"error: tal cosa"_s;
    // This row and the next take the expected text from textoEspera, so the service must give the
    // same words for a wait as that shared helper does.
    QTest::addRow("tabla ocupada") << u"55P03"_s << u"ERROR:  canceling statement due to lock timeout"_s << false
                                   << textoEspera(u"55P03"_s);
    QTest::addRow("sentencia larga") << u"57014"_s << u"ERROR:  canceling statement due to statement timeout"_s
                                     << false << textoEspera(u"57014"_s);
}

void PruebaServicioCapitan::textoDeFallo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    QFETCH(bool, perdida);
    QFETCH(QString, mensaje);
    QCOMPARE(ServicioCapitan::textoDeFallo(codigo, texto, perdida), mensaje);
}

void PruebaServicioCapitan::listas()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto s = p.servicio();
    // The captain of every shift is there, the night's captain is not.
    QCOMPARE(nombres(s->capitanes()), (QStringList{u"Carla"_s, u"Ciro"_s}));
    // The pinned 09:00 falls in the Matutino shift, 06:00 to 14:00, so Nora of the night is left
    // out. The order is by name, not by id: Olga is 4, Omar 3 and Otto 5.
    const QVariantList operadores = s->operadores(u"E1"_s);
    QCOMPARE(nombres(operadores), (QStringList{u"Olga"_s, u"Omar"_s, u"Otto"_s}));
    QCOMPARE(s->operadores(u"E3"_s), operadores);
    QCOMPARE(operadores.first().toMap().value(u"id"_s).toInt(), 4);
    QCOMPARE(nombres(s->estaciones(1)), (QStringList{u"Corte"_s, u"Doblez"_s}));
    QCOMPARE(s->estaciones(2).first().toMap().value(u"id"_s).toString(), u"E3"_s);
    // A line without stations is an empty answer and not a failure, which is why the message must
    // still be empty below. An unreachable server also gives an empty list, but with a message.
    QVERIFY(s->estaciones(9).isEmpty());
    QVERIFY(s->mensaje().isEmpty());
}

// An empty mensaje marks the row as accepted; the test derives the expected return value, signal
// count and operator from it.
void PruebaServicioCapitan::reasignar_data()
{
    QTest::addColumn<QString>("contrasena");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("mensaje");
    QTest::addRow("aceptado") << kClave << u"cansancio"_s << QString();
    QTest::addRow("contraseña equivocada") << u"otra"_s << u"cansancio"_s << u"Contraseña incorrecta"_s;
    // An empty password is answered just like a wrong one.
    QTest::addRow("contraseña vacía") << QString() << u"cansancio"_s << u"Contraseña incorrecta"_s;
    // The reason is two blanks, so a text of white space alone counts as no reason.
    QTest::addRow("sin motivo") << kClave << u"  "_s << u"Escribe por qué cambias al operador"_s;
}

void PruebaServicioCapitan::reasignar()
{
    QFETCH(QString, contrasena);
    QFETCH(QString, motivo);
    QFETCH(QString, mensaje);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto s = p.servicio();
    QSignalSpy hecho(s.get(), &ServicioCapitan::cambioHecho);
    // Captain 1 (Carla) puts operator 5 (Otto) on E1, which the seed gave to operator 3 (Omar).
    const bool aceptado = s->reasignar(1, contrasena, u"E1"_s, 5, motivo);
    QCOMPARE(aceptado, mensaje.isEmpty());
    QCOMPARE(s->mensaje(), mensaje);
    QCOMPARE(hecho.size(), aceptado ? 1 : 0);
    // fin IS NULL picks the assignment still open at the station. After a refusal it must be the
    // seeded one, so a refused call leaves nothing half done.
    const QString ahora =
        p.valor(u"SELECT trabajador_id FROM scada.asignacion WHERE estacion_id = 'E1' AND fin IS NULL"_s).toString();
    QCOMPARE(ahora, aceptado ? u"5"_s : u"3"_s);
}

// A request id past 2^31 reaches the function whole: the refusal names it.
void PruebaServicioCapitan::solicitudDe64Bits()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto s = p.servicio();
    // Cut to 32 bits this id would become 705032711 (5000000007 - 4294967296), a plausible number,
    // so only the text of the refusal can show the loss. The seed holds no requests, which makes
    // the refusal certain.
    const qlonglong id = 5000000007LL;
    QVERIFY(!s->asignarSolicitud(1, kClave, id, u"E1"_s, 5));
    QCOMPARE(s->mensaje(), u"No se encontró la solicitud 5000000007"_s);
}

// With bloqueoEscritura set, both changes are refused with that text before a connection is
// opened, even though password, station and operator are good.
void PruebaServicioCapitan::bloqueadoSinConexion()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto s = p.servicio();
    const QString bloqueo = u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
    s->bloqueoEscritura = bloqueo;
    QSignalSpy hecho(s.get(), &ServicioCapitan::cambioHecho);
    QVERIFY(!s->reasignar(1, kClave, u"E1"_s, 5, u"cansancio"_s));
    QCOMPARE(s->mensaje(), bloqueo);
    QVERIFY(!s->asignarSolicitud(1, kClave, 1, u"E1"_s, 5));
    QCOMPARE(s->mensaje(), bloqueo);
    QCOMPARE(hecho.size(), 0);
    // Looks from both sides: Qt must know no connection by the service's name, and the server must
    // show no session of the captain's login.
    QVERIFY(!QSqlDatabase::contains(s->nombreConexion()));
    QCOMPARE(p.valor(u"SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(p.cuenta)).toInt(), 0);
}

// solicitud picks which of the two changes is called, and tabla is the table that this change has
// to write.
void PruebaServicioCapitan::cambioConTablaRetenida_data()
{
    QTest::addColumn<bool>("solicitud");
    QTest::addColumn<QString>("tabla");
    QTest::addRow("reasignar") << false << u"scada.asignacion"_s;
    QTest::addRow("asignar una solicitud") << true << u"scada.solicitud"_s;
}

// Another session holds the table the change writes: it gives up on the lock
// before the statement's own bound, by the connection's own bounds, and the
// captain reads that the table is held.
void PruebaServicioCapitan::cambioConTablaRetenida()
{
    QFETCH(bool, solicitud);
    QFETCH(QString, tabla);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto s = p.servicio();
    // Reading first opens the service's connection, so what the change waits on afterwards is the
    // held table and not the login.
    QVERIFY(!s->capitanes().isEmpty());
    // Three times the statement's bound, so the service's own limits run out well before the time
    // given to the lock.
    CandadoPrueba candado(p.base.conexion(), p.base.claveSuperusuario(), tabla, 3 * kEsperaSentenciaMs);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    QSignalSpy hecho(s.get(), &ServicioCapitan::cambioHecho);
    const bool aceptado = solicitud ? s->asignarSolicitud(1, kClave, 1, u"E1"_s, 5)
                                    : s->reasignar(1, kClave, u"E1"_s, 5, u"cansancio"_s);
    QVERIFY(!aceptado);
    QVERIFY(!candado.cancelo());
    // The text for 55P03 shows that the lock limit struck first. Had the statement limit ended the
    // call, the text would be the one for 57014.
    QCOMPARE(s->mensaje(), textoEspera(u"55P03"_s));
    QCOMPARE(hecho.size(), 0);
    // Let go before the check, so the query below cannot be held up by the very lock under test.
    candado.soltar();
    QCOMPARE(p.valor(u"SELECT trabajador_id FROM scada.asignacion WHERE estacion_id = 'E1' AND fin IS NULL"_s)
                 .toString(),
             u"3"_s);
}

// An address where connecting fails must give the same message from a read and from a change, with
// an empty list and false as the results.
void PruebaServicioCapitan::servidorInalcanzable()
{
    ConexionBd c;
    c.host = u"127.0.0.1"_s;
    // Nothing normally listens on port 1, so the local machine refuses the connection.
    c.puerto = 1;
    c.usuario = u"nadie"_s;
    c.esperaS = 2;
    ServicioCapitan s(c, u"x"_s);
    QVERIFY(s.capitanes().isEmpty());
    QCOMPARE(s.mensaje(), u"Sin conexión a la base"_s);
    QVERIFY(!s.reasignar(1, kClave, u"E1"_s, 5, u"cansancio"_s));
    QCOMPARE(s.mensaje(), u"Sin conexión a la base"_s);
}

void PruebaServicioCapitan::conexionPerdida()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto s = p.servicio();
    QCOMPARE(s->capitanes().size(), 2);
    QVERIFY(p.base.ejecutar(
        u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(p.cuenta)));
    // pg_terminate_backend only signals the session and returns at once; the pause gives it time
    // to end before the service uses the connection again.
    QTest::qWait(200);
    // The change that meets the dead connection fails and is reported; it is not quietly sent a
    // second time.
    QVERIFY(!s->reasignar(1, kClave, u"E1"_s, 5, u"cansancio"_s));
    QCOMPARE(s->mensaje(), u"Sin conexión a la base"_s);
    // The lost connection is opened anew by the next call.
    QCOMPARE(s->capitanes().size(), 2);
    QVERIFY(s->reasignar(1, kClave, u"E1"_s, 5, u"cansancio"_s));
    QVERIFY(s->mensaje().isEmpty());
}

// The plant's functions keep a failed call out of the server log; a copy of
// them that does not shows what reaches the log: the statement's text. The
// captain's password must not be in it, nor in the program's warning log.
void PruebaServicioCapitan::claveFueraDeLosRegistros()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // RESET takes away each function's own setting, so the server's level applies again. The
    // argument types are part of a function's identity and must match its definition.
    QVERIFY(p.base.ejecutar(u"ALTER FUNCTION scada.revisar_clave_capitan(int, text) RESET log_min_error_statement; "
                            "ALTER FUNCTION scada.capitan_reasignar(int, text, text, int, text) "
                            "RESET log_min_error_statement; "
                            "ALTER FUNCTION scada.capitan_asignar_solicitud(int, text, bigint, text, int) "
                            "RESET log_min_error_statement"_s));

    // The fixture is sharp: a value bound by the Qt driver lands in the log.
    const QString testigo = u"testigo-"_s + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = p.empresa.abrirComo(p.cuenta);
        QSqlQuery q(db);
        QVERIFY(q.prepare(u"SELECT scada.capitan_reasignar(1, ?, 'E1', 5, 'cansancio')"_s));
        q.addBindValue(testigo);
        // The call has to fail, since the statement's text is logged only with an error; the code
        // confirms it failed on the password.
        QVERIFY(!q.exec());
        QCOMPARE(q.lastError().nativeErrorCode(), u"28P01"_s);
    }

    const QString marca = u"clave-"_s + QUuid::createUuid().toString(QUuid::Id128);
    QStringList avisos;
    // Set before the handler goes in and cleared after it comes out, so the handler never runs
    // with a pointer to a list that is gone.
    s_avisos = &avisos;
    const QtMessageHandler anterior = qInstallMessageHandler(guardarAviso);
    // These start as true so that the checks for refusal can pass only if the calls really
    // answered false.
    bool reasignado = true;
    bool asignado = true;
    QString mensaje;
    {
        // The service also ends inside this block, while the handler is still in place, so
        // warnings from closing its connection are caught too.
        auto s = p.servicio();
        reasignado = s->reasignar(1, marca, u"E1"_s, 5, u"cansancio"_s);
        asignado = s->asignarSolicitud(1, marca, 1, u"E1"_s, 5);
        mensaje = s->mensaje();
    }
    // Restored before the first check, because a failing QVERIFY returns from the test at once and
    // would leave the handler pointing at a local list.
    qInstallMessageHandler(anterior);
    s_avisos = nullptr;
    QVERIFY(!reasignado);
    QVERIFY(!asignado);
    QCOMPARE(mensaje, u"Contraseña incorrecta"_s);

    QString registro;
    // The server writes its log on its own time, so this polls for up to 5 s (50 times 100 ms).
    // Three refusals are awaited: the direct query above and the service's two calls.
    for (int i = 0; i < 50; ++i) {
        registro = p.registroServidor();
        if (registro.contains(testigo) && registro.count(u"Contraseña del capitán incorrecta"_s) >= 3)
            break;
        QThread::msleep(100);
    }
    QVERIFY2(registro.contains(testigo), "el registro del servidor no se pudo leer");
    // Proves that the service's own statement was logged, with $1 in place of the value. Without
    // this, the absence of marca would prove nothing.
    QVERIFY(registro.contains(u"capitan_asignar_solicitud($1::int"_s));
    QVERIFY(!registro.contains(marca));
    for (const QString &aviso : std::as_const(avisos))
        QVERIFY2(!aviso.contains(marca), qPrintable(aviso));
}

// The service's copy of the password is zeros once the service is gone, after
// its open connection held it too; the caller's text stays its own.
void PruebaServicioCapitan::contrasenaBorrada()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    const QString origen = p.base.claveRoles();
    // Built from the raw characters, so this text has its own buffer and shares none with origen.
    const QString clave(origen.constData(), origen.size());
    VigiaClave vigia;
    {
        ConexionBd c = p.base.conexion();
        c.usuario = p.cuenta;
        ServicioCapitan s(c, clave);
        // isDetached() holds only while no other QString shares the buffer, so the service must
        // have made a real copy. Wiping that copy then cannot touch the caller's text.
        QVERIFY(clave.isDetached());
        // Opens the connection, so the password has passed through it too before the service ends.
        QVERIFY(!s.capitanes().isEmpty());
        QCOMPARE(vigia.veces(), 0);
    }
    vigia.soltar();
    // Exactly one wipe is expected, as long as the password and made of zero characters; the watch
    // is let go before its record is read.
    QCOMPARE(vigia.borradas(), QStringList{QString(clave.size(), QChar(0))});
    QVERIFY(!clave.contains(QChar(0)));
}

// Runs under a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(PruebaServicioCapitan)
#include "PruebaServicioCapitan.moc"
