/*
 * Checks the demo plant's SQL functions, and the queries that read its tables, on a real
 * PostgreSQL base. Each test first builds its own Planta, whose preparar() loads the kPlanta rows
 * and gives captain 1 his password; nothing may be asked of the base before that succeeds. Where
 * rights matter, the call under test goes through an account with a captain's or an
 * administrator's role, while the superuser's connection arranges rows and inspects the tables
 * afterwards. Refusals are told apart by SQLSTATE first and by message where the row gives one.
 * The data tables lean on the ids, stations and hours in kPlanta, so a change there moves the
 * expected values.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUuid>

using namespace Qt::StringLiterals;

// The plant's own objects of the demo base (demo/planta.sql): the shift clock,
// the captain's functions and the statements the Suite runs against them.
class PruebaPlanta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs these slots by itself: one whose name ends in _data fills a table, and the slot
    // of the same name then runs once for each row of it.
    void turnoEn_data();
    void turnoEn();
    void relojFijo_data();
    void relojFijo();
    void horaPlantaSinFijar();
    void fijarClaveCapitan_data();
    void fijarClaveCapitan();
    void claveSalada();
    void reasignar_data();
    void reasignar();
    void asignarSolicitud_data();
    void asignarSolicitud();
    void claveFueraDelRegistro();
    void consultasDelPrograma_data();
    void consultasDelPrograma();
    void tablasConNombreDeTipo_data();
    void tablasConNombreDeTipo();
};

namespace {

// Shared by preparar() and the data rows, so a row that uses it for captain 1 always has the right
// password. With captain 2, who has none in kPlanta, the same text must be refused.
const QString kClave = u"Capitana-2025"_s;

// A small plant: two lines, three stations, three shifts with a gap before
// the morning one, a captain with a password, one without, and operators of
// the morning shift at two stations. The plant clock is pinned at 09:00.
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
    (2, 'Ciro', 'capitan', 'Matutino'), (3, 'Omar', 'operador', 'Matutino'), (4, 'Olga', 'operador', 'Matutino'),
    (5, 'Otto', 'operador', 'Matutino'), (6, 'Nora', 'operador', 'Nocturno');
INSERT INTO scada.planeacion (id, nombre, turno, tipo, en_produccion, grafo_aplicado)
    VALUES (1, 'Programa matutino', 'Matutino', 'turno', true, '{}');
INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, planeacion_id, origen)
    VALUES ('E1', 'O1', 3, 'Matutino', 1, 'programacion'), ('E2', 'O2', 4, 'Matutino', 1, 'programacion');
)"_s;

// The scene of one test: a base, the company helper on top of it and the last error. The test
// declares it as a local, so it lasts as long as the test function, including the early returns.
struct Planta
{
    BaseDePrueba base;
    // Must stay declared after base: members are initialised in order of declaration, and this one
    // is built from base.
    BaseEmpresa empresa{base};
    QString error;

    // On false the reason is left in error, which the tests print through QVERIFY2. The plant goes
    // in first because the password belongs to worker 1, who exists only once kPlanta has run.
    bool preparar()
    {
        if (!empresa.sembrarPlanta(kPlanta, &error))
            return false;
        const auto r = empresa.fijarClaveCapitan(1, kClave);
        if (!r.ok)
            error = r.mensaje;
        return r.ok;
    }

    // The login only carries the captain's role. Which captain is acting is said apart, by the
    // worker id and password passed to the functions, so this one account can try captains 1, 2 or
    // even operator 3. Check isOpen() on the result before relying on it.
    QSqlDatabase comoCapitan()
    {
        const QString cuenta = empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
        return empresa.abrirComo(cuenta);
    }

    // Reads as the superuser, so a test can look at tables closed to the account it is testing.
    // The leading :: picks the free function; without it the name would find this member, which
    // takes one argument.
    QVariant valor(const QString &sql) { return ::valor(base.superusuario(), sql); }
};

}  // namespace

// The rows sit on the edges of the shifts in kPlanta. The instants carry their own offset, so the
// session's time zone cannot change what they mean.
void PruebaPlanta::turnoEn_data()
{
    QTest::addColumn<QString>("instante");
    QTest::addColumn<QString>("turno");
    QTest::addRow("empieza el matutino") << u"2025-03-07 06:00-06"_s << u"Matutino"_s;
    // A shift holds its start but not its end: 13:59:59 is still Matutino, and 14:00 in the next
    // row is already Vespertino.
    QTest::addRow("último segundo del matutino") << u"2025-03-07 13:59:59-06"_s << u"Matutino"_s;
    QTest::addRow("empieza el vespertino") << u"2025-03-07 14:00-06"_s << u"Vespertino"_s;
    QTest::addRow("antes de medianoche") << u"2025-03-07 23:59-06"_s << u"Nocturno"_s;
    // Nocturno runs from 22:00 to 05:30, so its end is a smaller hour than its start. This row and
    // the one before it cover both sides of midnight.
    QTest::addRow("después de medianoche") << u"2025-03-08 00:01-06"_s << u"Nocturno"_s;
    // 05:45 falls between the end of Nocturno at 05:30 and the start of Matutino at 06:00, so no
    // shift is expected.
    QTest::addRow("hueco sin turno") << u"2025-03-08 05:45-06"_s << QString();
    // 12:00 in UTC is 06:00 at the plant, six hours behind, which is the first instant of
    // Matutino. Read as a local hour it would still be Matutino, but the border is what the
    // conversion lands on.
    QTest::addRow("instante en UTC") << u"2025-03-07 12:00+00"_s << u"Matutino"_s;
}

void PruebaPlanta::turnoEn()
{
    QFETCH(QString, instante);
    QFETCH(QString, turno);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // coalesce turns "no shift" into an empty text, which QCOMPARE takes as equal to the null
    // QString of the gap row.
    const auto r = BaseEmpresa::consultar(p.base.superusuario(), u"SELECT coalesce(scada.turno_en(?::timestamptz), '')"_s,
                                          {instante});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), turno);
}

// hora is where the clock gets pinned, turno the shift asked about, actual the shift running at
// that hour, and inicio the latest start of turno that is not after hora.
void PruebaPlanta::relojFijo_data()
{
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("turno");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("inicio");  // wall time of the plant, or empty for none

    // At 02:00 on the 7th the night shift is still the one that began at 22:00 on the 6th, so the
    // start carries yesterday's date.
    QTest::addRow("madrugada, el nocturno empezó ayer")
        << u"2025-03-07 02:00"_s << u"Nocturno"_s << u"Nocturno"_s << u"2025-03-06 22:00"_s;
    // Matutino begins at 06:00, which at 02:00 has not come yet today; its last start is therefore
    // 06:00 of the day before, though another shift is running.
    QTest::addRow("madrugada, el matutino fue ayer")
        << u"2025-03-07 02:00"_s << u"Matutino"_s << u"Nocturno"_s << u"2025-03-06 06:00"_s;
    // A start equal to the pinned hour already counts, both as the current shift and as the last
    // start.
    QTest::addRow("justo al empezar") << u"2025-03-07 06:00"_s << u"Matutino"_s << u"Matutino"_s
                                      << u"2025-03-07 06:00"_s;
    // In the gap there is no current shift, yet a finished one still has a last start: Nocturno's,
    // at 22:00 the evening before.
    QTest::addRow("en el hueco") << u"2025-03-07 05:45"_s << u"Nocturno"_s << QString() << u"2025-03-06 22:00"_s;
    QTest::addRow("noche antes de medianoche") << u"2025-03-07 23:00"_s << u"Nocturno"_s << u"Nocturno"_s
                                               << u"2025-03-07 22:00"_s;
    // A name that is not in scada.turno must give NULL, not an error; the query turns it into the
    // empty text expected here.
    QTest::addRow("turno que no existe") << u"2025-03-07 09:00"_s << u"Mixto"_s << u"Matutino"_s << QString();
}

void PruebaPlanta::relojFijo()
{
    QFETCH(QString, hora);
    QFETCH(QString, turno);
    QFETCH(QString, actual);
    QFETCH(QString, inicio);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // An UPDATE is enough because kPlanta has already inserted hora_fija; this only moves the pin
    // from 09:00 to the row's hour.
    QVERIFY(p.base.ejecutar(u"UPDATE scada.ajuste SET valor = '%1' WHERE clave = 'hora_fija'"_s.arg(hora)));

    // Any account reads the plant clock, as the Suite does at every login.
    QSqlDatabase db = p.comoCapitan();
    QVERIFY(db.isOpen());
    QCOMPARE(BaseEmpresa::consultar(db, u"SELECT to_char(scada.hora_planta(), 'YYYY-MM-DD HH24:MI')"_s).valor.toString(),
             hora);
    QCOMPARE(BaseEmpresa::consultar(db, u"SELECT coalesce(scada.turno_actual(), '')"_s).valor.toString(), actual);
    // The function returns an instant, and AT TIME ZONE turns it into the plant's wall time before
    // it is formatted. Otherwise the text would follow the session's time zone and not match
    // inicio.
    const auto r = BaseEmpresa::consultar(
        db, u"SELECT coalesce(to_char(scada.inicio_ultima_vez(?) AT TIME ZONE 'America/Mexico_City', "
            "'YYYY-MM-DD HH24:MI'), '')"_s,
        {turno});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), inicio);
}

// With the hora_fija row gone, the plant clock must follow the server's clock in the plant's zone.
void PruebaPlanta::horaPlantaSinFijar()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QVERIFY(p.base.ejecutar(u"DELETE FROM scada.ajuste WHERE clave = 'hora_fija'"_s));
    // Both sides are wall times without a zone, so the subtraction gives an interval and epoch
    // turns it into seconds. A clock that ignored the zone would be off by whole hours, far over
    // the one second allowed below.
    const double diferencia =
        p.valor(u"SELECT abs(extract(epoch FROM scada.hora_planta() - (now() AT TIME ZONE 'America/Mexico_City')))"_s)
            .toDouble();
    QVERIFY2(diferencia < 1.0, qPrintable(QString::number(diferencia)));
}

// An empty mensaje means the password must be accepted; otherwise it is the exact text of the
// refusal.
void PruebaPlanta::fijarClaveCapitan_data()
{
    QTest::addColumn<int>("trabajador");
    QTest::addColumn<QString>("contrasena");
    QTest::addColumn<QString>("mensaje");
    QTest::addRow("capitán") << 2 << u"Nueva-clave"_s << QString();
    QTest::addRow("operador") << 3 << u"Nueva-clave"_s << u"Solo los capitanes tienen contraseña"_s;
    // Worker 99 does not exist and gets the same answer as an operator: the rule asks for a
    // captain and does not tell the two cases apart.
    QTest::addRow("nadie") << 99 << u"Nueva-clave"_s << u"Solo los capitanes tienen contraseña"_s;
    QTest::addRow("vacía") << 2 << QString() << u"Escribe la contraseña del capitán"_s;
    // "Corta" has five characters and "Justa6" six, so the two rows fix the minimum at six, with
    // six itself allowed. The empty password above has a message of its own.
    QTest::addRow("cinco letras") << 2 << u"Corta"_s << u"La contraseña del capitán lleva al menos 6 caracteres"_s;
    QTest::addRow("seis letras") << 2 << u"Justa6"_s << QString();
}

void PruebaPlanta::fijarClaveCapitan()
{
    QFETCH(int, trabajador);
    QFETCH(QString, contrasena);
    QFETCH(QString, mensaje);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    const QString admin = p.empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QSqlDatabase db = p.empresa.abrirComo(admin);
    QVERIFY(db.isOpen());
    // The values travel as strings, hence the ::int on the worker's id.
    const auto r = BaseEmpresa::consultarSecreto(db, u"SELECT scada.fijar_clave_capitan($1::int, $2)"_s,
                                                 {QString::number(trabajador), contrasena});
    if (mensaje.isEmpty()) {
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        // preparar() gives a password to captain 1 only, and the accepted rows use worker 2, so a
        // count of 1 comes from this call.
        QCOMPARE(p.valor(u"SELECT count(*) FROM scada.clave_capitan WHERE trabajador_id = %1"_s.arg(trabajador)).toInt(),
                 1);
    } else {
        QVERIFY(!r.ok);
        QCOMPARE(r.mensaje, mensaje);
    }

    // The captain's own account may use the password, not set it.
    QSqlDatabase capitan = p.comoCapitan();
    QVERIFY(capitan.isOpen());
    // "x" would also break the six-character minimum. Getting 42501, insufficient privilege, shows
    // that the account's rights are what stops the call.
    QCOMPARE(BaseEmpresa::consultarSecreto(capitan, u"SELECT scada.fijar_clave_capitan(2, $1)"_s, {u"x"_s}).codigo,
             u"42501"_s);
}

void PruebaPlanta::claveSalada()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // Captain 1 already has this same password from preparar(); the comparison of hashes below
    // needs both to be equal.
    QVERIFY(p.empresa.fijarClaveCapitan(2, kClave).ok);
    const QString h1 = p.valor(u"SELECT hash FROM scada.clave_capitan WHERE trabajador_id = 1"_s).toString();
    const QString h2 = p.valor(u"SELECT hash FROM scada.clave_capitan WHERE trabajador_id = 2"_s).toString();
    QVERIFY(!h1.contains(kClave));
    // This prefix is how a bcrypt hash with a cost of 10 begins, so the check fixes both the
    // method and its cost.
    QVERIFY2(h1.startsWith(u"$2a$10$"_s), qPrintable(h1));
    QVERIFY(h1 != h2);  // same password, different salt
    // Nobody but scada_owner reads the hashes, not even the captain.
    QSqlDatabase capitan = p.comoCapitan();
    QCOMPARE(BaseEmpresa::consultar(capitan, u"SELECT hash FROM scada.clave_capitan"_s).codigo, u"42501"_s);
}

// An empty codigo marks a change that must go through. A codigo with an empty mensaje compares the
// SQLSTATE alone.
void PruebaPlanta::reasignar_data()
{
    QTest::addColumn<int>("capitan");
    QTest::addColumn<QString>("contrasena");
    QTest::addColumn<QString>("estacion");
    QTest::addColumn<int>("trabajador");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensaje");

    QTest::addRow("contraseña equivocada") << 1 << u"otra"_s << u"E1"_s << 5 << u"cansancio"_s << u"28P01"_s
                                           << QString();
    // A wrong password, a captain without one and an operator posing as captain all end in 28P01,
    // so the code does not reveal which of the three it was.
    QTest::addRow("capitán sin contraseña") << 2 << kClave << u"E1"_s << 5 << u"cansancio"_s << u"28P01"_s << QString();
    QTest::addRow("operador como capitán") << 3 << kClave << u"E1"_s << 5 << u"cansancio"_s << u"28P01"_s << QString();
    // The reason is two spaces, not an empty text: blanks alone do not count as a reason.
    QTest::addRow("sin motivo") << 1 << kClave << u"E1"_s << 5 << u"  "_s << u"P0001"_s
                                << u"Escribe por qué cambias al operador"_s;
    QTest::addRow("un capitán como operador") << 1 << kClave << u"E1"_s << 2 << u"cansancio"_s << u"P0001"_s
                                              << u"El trabajador 2 no es operador"_s;
    // E3 exists but kPlanta assigns nobody to it, while E9 in the next row is not a station at
    // all; each has its own message.
    QTest::addRow("estación sin asignación") << 1 << kClave << u"E3"_s << 5 << u"cansancio"_s << u"P0001"_s
                                             << u"La estación E3 no tiene asignación en este turno"_s;
    QTest::addRow("estación que no existe") << 1 << kClave << u"E9"_s << 5 << u"cansancio"_s << u"P0001"_s
                                            << u"No existe la estación E9"_s;
    QTest::addRow("el mismo operador") << 1 << kClave << u"E1"_s << 3 << u"cansancio"_s << u"P0001"_s
                                       << u"Ese operador ya está en la estación E1"_s;
    QTest::addRow("operador libre") << 1 << kClave << u"E1"_s << 5 << u"cansancio"_s << QString() << QString();
    // Worker 4 holds E2 when the call is made. Moving him to E1 also closes E2's assignment, so
    // the open list goes from "E1:3,E2:4" to just "E1:4". With the free worker 5 it becomes
    // "E1:5,E2:4".
    QTest::addRow("operador de otra estación") << 1 << kClave << u"E1"_s << 4 << u"cambio de máquina"_s << QString()
                                               << QString();
}

void PruebaPlanta::reasignar()
{
    QFETCH(int, capitan);
    QFETCH(QString, contrasena);
    QFETCH(QString, estacion);
    QFETCH(int, trabajador);
    QFETCH(QString, motivo);
    QFETCH(QString, codigo);
    QFETCH(QString, mensaje);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QSqlDatabase db = p.comoCapitan();
    QVERIFY(db.isOpen());

    const auto r = BaseEmpresa::consultarSecreto(db, u"SELECT scada.capitan_reasignar($1::int, $2, $3, $4::int, $5)"_s,
                                                 {QString::number(capitan), contrasena, estacion,
                                                  QString::number(trabajador), motivo});
    // The open assignments exactly as kPlanta leaves them, worker 3 at E1 and worker 4 at E2. A
    // refused call must leave this list untouched.
    const QString antes = u"E1:3,E2:4"_s;
    // An assignment is open while fin is NULL. The ORDER BY inside string_agg keeps the text
    // stable, so it can be compared as a whole.
    const QString abiertas = u"SELECT string_agg(estacion_id || ':' || trabajador_id, ',' ORDER BY estacion_id) "
                             "FROM scada.asignacion WHERE fin IS NULL"_s;
    if (!codigo.isEmpty()) {
        QVERIFY(!r.ok);
        QCOMPARE(r.codigo, codigo);
        if (!mensaje.isEmpty())
            QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(p.valor(abiertas).toString(), antes);
        return;
    }
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // The station keeps its order; an operator taken from another station leaves it.
    QCOMPARE(p.valor(abiertas).toString(), trabajador == 4 ? u"E1:4"_s : u"E1:5,E2:4"_s);
    // The new row keeps order O1 and plan 1 but changes origen from programacion to capitan.
    // Joining with || gives NULL if one part is NULL, so a missing reason or plan fails the
    // comparison too.
    QCOMPARE(p.valor(u"SELECT orden || '|' || origen || '|' || motivo || '|' || planeacion_id FROM scada.asignacion "
                     "WHERE fin IS NULL AND estacion_id = 'E1'"_s)
                 .toString(),
             u"O1|capitan|%1|1"_s.arg(motivo));
}

void PruebaPlanta::asignarSolicitud_data()
{
    QTest::addColumn<QString>("contrasena");
    QTest::addColumn<QString>("estacion");
    QTest::addColumn<int>("trabajador");
    QTest::addColumn<bool>("cancelada");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensaje");
    QTest::addRow("asignada") << kClave << u"E2"_s << 5 << false << QString() << QString();
    QTest::addRow("contraseña equivocada") << u"nada"_s << u"E2"_s << 5 << false << u"28P01"_s << QString();
    QTest::addRow("estación de otra línea") << kClave << u"E3"_s << 5 << false << u"P0001"_s
                                            << u"La estación E3 no es de la línea 1"_s;
    QTest::addRow("solicitud cancelada") << kClave << u"E2"_s << 5 << true << u"P0001"_s
                                         << u"La solicitud 1 está cancelada"_s;
    QTest::addRow("un capitán como operador") << kClave << u"E2"_s << 1 << false << u"P0001"_s
                                              << u"El trabajador 1 no es operador"_s;
}

void PruebaPlanta::asignarSolicitud()
{
    QFETCH(QString, contrasena);
    QFETCH(QString, estacion);
    QFETCH(int, trabajador);
    QFETCH(bool, cancelada);
    QFETCH(QString, codigo);
    QFETCH(QString, mensaje);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // The statements below name the request as id 1, so this must be the first one inserted in the
    // table. The %1 is filled with bare SQL, now() or NULL, and must stay without quotes.
    QVERIFY(p.base.ejecutar(
        u"INSERT INTO scada.orden (orden, pieza, meta, linea, proceso, origen) VALUES ('SOL-0001', 'Tapa', 10, 1, "
        "'Solicitud', 'manual'); "
        "INSERT INTO scada.solicitud (orden, cantidad, linea, fecha, turno, cancelada_en) "
        "VALUES ('SOL-0001', 10, 1, '2025-03-07', 'Matutino', %1)"_s.arg(cancelada ? u"now()"_s : u"NULL"_s)));
    QSqlDatabase db = p.comoCapitan();
    QVERIFY(db.isOpen());

    const auto r = BaseEmpresa::consultarSecreto(
        db, u"SELECT scada.capitan_asignar_solicitud(1, $1, 1::bigint, $2, $3::int)"_s,
        {contrasena, estacion, QString::number(trabajador)});
    if (!codigo.isEmpty()) {
        QVERIFY(!r.ok);
        QCOMPARE(r.codigo, codigo);
        if (!mensaje.isEmpty())
            QCOMPARE(r.mensaje, mensaje);
        // After a refusal the request must still be unassigned, so the error may not leave half of
        // the change behind.
        QVERIFY(p.valor(u"SELECT asignada_en IS NULL FROM scada.solicitud WHERE id = 1"_s).toBool());
        return;
    }
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(p.valor(u"SELECT estacion_id || ':' || trabajador_id FROM scada.solicitud WHERE id = 1"_s).toString(),
             u"%1:%2"_s.arg(estacion).arg(trabajador));
    // Progress counts what the station made after the assignment only.
    QVERIFY(p.base.ejecutar(u"INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok) VALUES "
                            "('%1', now() - interval '1 hour', 7), ('%1', now() + interval '1 minute', 4), "
                            "('E1', now() + interval '1 minute', 9)"_s.arg(estacion)));
    // With station E2, the 7 pieces are from an hour before the assignment and the 9 belong to E1;
    // only the 4 dated a minute ahead count. Adding up everything would give 20.
    QCOMPARE(BaseEmpresa::consultar(db, u"SELECT scada.avance_solicitud(1::bigint)"_s).valor.toLongLong(), 4LL);
}

// A wrong captain's password is an error, and the server logs errors with their
// statement; the typed password must not be written there.
void PruebaPlanta::claveFueraDelRegistro()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QSqlDatabase db = p.comoCapitan();
    QVERIFY(db.isOpen());
    // Random marks, new in each run, so finding one in the log can only mean that this statement
    // was written there.
    const QString marca = u"clave-"_s + QUuid::createUuid().toString(QUuid::Id128);
    const QString motivo = u"motivo-"_s + QUuid::createUuid().toString(QUuid::Id128);
    QSqlQuery q(db);
    // Through the Qt driver on purpose: it writes the values into the statement text.
    QVERIFY(q.prepare(u"SELECT scada.capitan_reasignar(1, ?, 'E1', 5, ?)"_s));
    q.addBindValue(marca);
    q.addBindValue(motivo);
    // The call has to fail, since only an error brings the statement near the log; the next line
    // makes sure it is the password's error and not another.
    QVERIFY(!q.exec());
    QCOMPARE(q.lastError().nativeErrorCode(), u"28P01"_s);

    // Takes the last folder off the data directory and looks for servidor.log beside it: /a/datos
    // becomes /a/servidor.log. It is read through the superuser's connection, as pg_read_file is
    // not open to ordinary accounts.
    const QString leerRegistro =
        u"SELECT pg_read_file(regexp_replace(current_setting('data_directory'), '/[^/]+/?$', '') || '/servidor.log')"_s;
    QString registro;
    // The log line may reach the file a little after the client has its error, so this retries up
    // to 50 times with 100 ms between, about five seconds in all.
    for (int i = 0; i < 50; ++i) {
        registro = p.valor(leerRegistro).toString();
        if (registro.contains(u"Contraseña del capitán incorrecta"_s))
            break;
        QThread::msleep(100);
    }
    // Must come before the two checks below: an unread or still empty log would contain neither
    // mark, and they would pass without proving a thing.
    QVERIFY2(registro.contains(u"Contraseña del capitán incorrecta"_s), "el registro del servidor no se pudo leer");
    QVERIFY(!registro.contains(marca));
    QVERIFY(!registro.contains(motivo));
}

void PruebaPlanta::consultasDelPrograma_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QString>("codigo");
    // Stands for the start of the shift in the board's queries. It follows the real clock, as the
    // assignments' own start times are compared with it, and not the pinned 09:00.
    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-3600);

    // With no shift given, NULLIF and COALESCE fall back on turno_actual(), which at the pinned
    // 09:00 is Matutino, the shift that has a plan in production.
    QTest::addRow("turno y plan del tablero")
        << u"SELECT scada.turno_actual(), t.turno, scada.inicio_ultima_vez(t.turno), p.nombre, p.grafo_aplicado::text "
           "FROM (SELECT COALESCE(NULLIF(?, ''), scada.turno_actual()) AS turno) t LEFT JOIN scada.planeacion p ON "
           "p.en_produccion AND p.tipo = 'turno' AND p.turno = t.turno"_s
        << QVariantList{QString()} << QString();
    // The values are bound by position: the first inicio limits the subquery for the latest tipo,
    // the second the join with the readings, and the shift comes last. Moving a part of the query
    // that holds a ? means reordering them.
    QTest::addRow("asignaciones abiertas del tablero")
        << u"SELECT a.estacion_id, e.linea, e.proceso, a.turno, a.orden, o.pieza, o.meta, a.trabajador_id, t.nombre, "
           "a.inicio, COALESCE(SUM(l.delta_ok), 0), COALESCE(SUM(l.delta_rechazos), 0), MAX(l.ts_muestra) FILTER "
           "(WHERE COALESCE(l.delta_ok,0) > 0 OR COALESCE(l.delta_rechazos,0) > 0), MAX(l.ts_muestra), (SELECT l2.tipo "
           "FROM scada.lectura l2   WHERE l2.estacion_id = a.estacion_id AND l2.ts_muestra >= GREATEST(a.inicio, ?)   "
           "ORDER BY l2.ts_muestra DESC, l2.id DESC LIMIT 1), (SELECT COALESCE(SUM(l3.delta_ok), 0) FROM scada.lectura "
           "l3   WHERE l3.estacion_id = a.estacion_id AND l3.delta_ok > 0     AND l3.ts_muestra >= (SELECT "
           "min(a4.inicio) FROM scada.asignacion a4                            WHERE a4.estacion_id = a.estacion_id "
           "AND a4.orden = a.orden)     AND EXISTS (    SELECT 1 FROM scada.asignacion a3 WHERE a3.estacion_id = "
           "a.estacion_id AND a3.orden = a.orden        AND l3.ts_muestra >= a3.inicio AND (a3.fin IS NULL OR "
           "l3.ts_muestra < a3.fin)        AND a3.turno = scada.turno_en(l3.ts_muestra))) FROM scada.asignacion a JOIN "
           "scada.estacion e   ON e.id = a.estacion_id JOIN scada.orden o      ON o.orden = a.orden JOIN "
           "scada.trabajador t ON t.id = a.trabajador_id LEFT JOIN scada.lectura l ON l.estacion_id = a.estacion_id "
           "AND l.ts_muestra >= GREATEST(a.inicio, ?) WHERE a.fin IS NULL AND a.turno = ? GROUP BY a.id, e.id, "
           "o.orden, t.id ORDER BY e.linea, a.estacion_id"_s
        << QVariantList{inicio, inicio, u"Matutino"_s} << QString();
    QTest::addRow("solicitudes abiertas del tablero")
        << u"SELECT s.id, s.orden, o.pieza, s.cantidad, s.linea, coalesce(s.estacion_id, ''), "
           "coalesce(s.trabajador_id, 0), coalesce(t.nombre, ''), s.asignada_en, coalesce(e.proceso, ''), s.turno, "
           "scada.avance_solicitud(s.id::bigint), x.rech, x.avance, x.ultima, x.tipo, s.asignada_en IS NOT NULL AND "
           "s.asignada_en >= ? FROM scada.solicitud s JOIN scada.orden o ON o.orden = s.orden LEFT JOIN "
           "scada.trabajador t ON t.id = s.trabajador_id LEFT JOIN scada.estacion e ON e.id = s.estacion_id LEFT JOIN "
           "LATERAL (SELECT COALESCE(SUM(l.delta_ok), 0) AS ok, COALESCE(SUM(l.delta_rechazos), 0) AS rech,     "
           "MAX(l.ts_muestra) FILTER (WHERE COALESCE(l.delta_ok,0) > 0 OR COALESCE(l.delta_rechazos,0) > 0) AS avance, "
           "    MAX(l.ts_muestra) AS ultima, (array_agg(l.tipo ORDER BY l.ts_muestra DESC, l.id DESC))[1] AS tipo     "
           "FROM scada.lectura l WHERE l.estacion_id = s.estacion_id AND l.ts_muestra >= s.asignada_en) x ON true "
           "WHERE s.cancelada_en IS NULL ORDER BY s.id"_s
        << QVariantList{inicio} << QString();
    QTest::addRow("capitanes")
        << u"SELECT id, nombre FROM scada.trabajador WHERE rol = 'capitan' AND (turno IS NULL OR turno = "
           "scada.turno_actual()) ORDER BY nombre"_s
        << QVariantList{} << QString();
    QTest::addRow("operadores")
        << u"SELECT id, nombre FROM scada.trabajador WHERE rol = 'operador' AND turno = scada.turno_actual() ORDER BY "
           "nombre"_s
        << QVariantList{} << QString();
    QTest::addRow("estaciones de una línea") << u"SELECT id, nombre FROM scada.estacion WHERE linea = ? ORDER BY id"_s
                                             << QVariantList{1} << QString();
    QTest::addRow("turnos") << u"SELECT nombre, inicio, fin FROM scada.turno ORDER BY inicio"_s << QVariantList{}
                            << QString();
    QTest::addRow("foto de un trabajador") << u"SELECT foto FROM scada.trabajador WHERE id = ?"_s << QVariantList{3}
                                           << QString();
    QTest::addRow("turnos revisados") << u"SELECT valor FROM scada.ajuste WHERE clave = 'turnos_revisados'"_s
                                      << QVariantList{} << QString();
    // Captains change assignments only through the functions; a direct UPDATE on the table must
    // end in 42501.
    QTest::addRow("el capitán no escribe directo")
        << u"UPDATE scada.asignacion SET fin = now() WHERE fin IS NULL"_s << QVariantList{} << u"42501"_s;
    // Other rows read id, nombre, rol, turno and foto from this same table as the same account, so
    // the refusal here is about the usuario column.
    QTest::addRow("el capitán no ve las cuentas") << u"SELECT usuario FROM scada.trabajador"_s << QVariantList{}
                                                  << u"42501"_s;
}

// The statements of the TV board and the captain's lists, run as a captain.
void PruebaPlanta::consultasDelPrograma()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, valores);
    QFETCH(QString, codigo);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QSqlDatabase db = p.comoCapitan();
    QVERIFY(db.isOpen());
    const auto r = BaseEmpresa::consultar(db, sql, valores);
    // For the allowed statements it is enough that the server accepts them with the captain's
    // rights; the rows they return are not compared.
    if (codigo.isEmpty())
        QVERIFY2(r.ok, qPrintable(r.mensaje));
    else
        QCOMPARE(r.codigo, codigo);
}

// The expected answers are those of the untouched plant at 09:00: the shift in course is Matutino,
// begun at 06:00 that day.
void PruebaPlanta::tablasConNombreDeTipo_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("esperado");
    QTest::addRow("inicio de un turno")
        << u"SELECT (scada.inicio_ultima_vez('Matutino') AT TIME ZONE 'America/Mexico_City')::text"_s << QStringList()
        << QString() << u"2025-03-07 06:00:00"_s;
    QTest::addRow("inicio del turno en curso")
        << u"SELECT (scada.inicio_turno_actual() AT TIME ZONE 'America/Mexico_City')::text"_s << QStringList()
        << QString() << u"2025-03-07 06:00:00"_s;
    QTest::addRow("turno de un instante") << u"SELECT scada.turno_en('2025-03-07 15:00-06'::timestamptz)"_s
                                          << QStringList() << QString() << u"Vespertino"_s;
    QTest::addRow("turno de la noche") << u"SELECT scada.turno_en('2025-03-08 00:30-06'::timestamptz)"_s
                                       << QStringList() << QString() << u"Nocturno"_s;
    // The password check must still fail with its own 28P01, and not with some other error caused
    // by a type name that now leads to a table.
    QTest::addRow("contraseña equivocada")
        << u"SELECT scada.capitan_reasignar(1, $1, 'E1', 5, 'cansancio')"_s << QStringList{u"otra"_s} << u"28P01"_s
        << QString();
    QTest::addRow("reasignar con la contraseña")
        << u"SELECT scada.capitan_reasignar(1, $1, 'E1', 5, 'cansancio')::text"_s << QStringList{kClave} << QString()
        << QString();
}

// A department that may create tables makes them in scada with the names of
// built-in types; the clock, shift and captain functions keep their answers.
void PruebaPlanta::tablasConNombreDeTipo()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, valores);
    QFETCH(QString, codigo);
    QFETCH(QString, esperado);
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    const QString admin = p.empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    const QString departamento = u"Taller "_s + p.base.sufijo();
    // Must match the name crear_departamento gives the role of "Taller" plus the suffix, since the
    // account below is created with it. Roles are shared by the whole server, not kept per
    // database, hence the suffix and the note of it in base.
    const QString rol = u"depto_taller_"_s + p.base.sufijo();
    p.base.apuntarRol(rol);
    QSqlDatabase comoAdmin = p.empresa.abrirComo(admin);
    // The department has to exist before it can be allowed to create tables, and both steps need
    // the administrator's account.
    QVERIFY(BaseEmpresa::consultar(comoAdmin, u"SELECT ulmavera.crear_departamento(?)"_s, {departamento}).ok);
    QVERIFY(BaseEmpresa::consultar(comoAdmin, u"SELECT ulmavera.fijar_crea_tablas(?, true)"_s, {departamento}).ok);
    const QString cuenta = p.empresa.crearCuenta(u"taller"_s, {rol});
    QVERIFY(p.base.ejecutar(u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) "
                            "VALUES (9, 'Tomás', '%1', '%2')"_s.arg(departamento, cuenta)));
    QSqlDatabase depto = p.empresa.abrirComo(cuenta);
    // In PostgreSQL a table also defines a row type of its own name. With these four in scada, a
    // function that looked there first would take text or date for the table's type.
    for (const QString &tipo : {u"text"_s, u"date"_s, u"timestamptz"_s, u"numeric"_s}) {
        const auto r = BaseEmpresa::consultar(depto, u"SELECT ulmavera.crear_tabla_departamento(?, 'id', 'texto')"_s,
                                              {tipo});
        QVERIFY2(r.ok, qPrintable(tipo + u": "_s + r.mensaje));
    }

    // The captain connects only now, with the tables already in place, so the functions meet them
    // from the first call of this session.
    QSqlDatabase db = p.comoCapitan();
    QVERIFY(db.isOpen());
    const auto r = BaseEmpresa::consultarSecreto(db, sql, valores);
    if (!codigo.isEmpty()) {
        QCOMPARE(r.codigo, codigo);
        return;
    }
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), esperado);
}

// Starts a QCoreApplication without a GUI, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(PruebaPlanta)
#include "PruebaPlanta.moc"
