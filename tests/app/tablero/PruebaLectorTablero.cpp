/*
 * Runs LectorTablero against a scratch database and checks what it reports. Most tests change the
 * base through m_base, build a Lectura around a new reader, call leer() and compare the rows and
 * the list of signals it wrote down. The reader works on the test's own thread there, so the
 * results are in place when leer() returns; cancelar() alone gives it a thread of its own.
 * initTestCase() seeds the plant once, and init() puts back what the tests alter, so no test
 * depends on the one before it.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "MensajeServidor.h"
#include "guardasSql.h"
#include "tablero/FotoProvider.h"
#include "VigiaClave.h"
#include "tablero/LectorTablero.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The board reader against a small plant on the test server, read by a real
// captain's account: shifts and folders, requests and their cards, photos,
// the order of its signals, its failures and how it stops.
class PruebaLectorTablero : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls initTestCase() once before the rest and init() ahead of each test and each data
    // row.
    void initTestCase();
    void init();
    void filasDelTurno();
    void carpeta_data();
    void carpeta();
    void faltaTabla_data();
    void faltaTabla();
    void solicitudes_data();
    void solicitudes();
    void ordenDeSenales();
    void fotos();
    void fallos_data();
    void fallos();
    void claveIncorrecta();
    void textoDelFallo_data();
    void textoDelFallo();
    void conexionCortada();
    void cancelar();
    void contrasenaBorrada();

private:
    // Shared by the tests and seeded once. A test that destroys tables has to use a base of its
    // own, as faltaTabla() does.
    BaseDePrueba m_base{u"lector_tablero"_s};
    // The login the readers connect with, so they read with a captain's rights and not the
    // superuser's.
    QString m_cuenta;
};

namespace {

// The plant clock stands at 09:00 of a Friday in the plant's zone (UTC-6);
// Matutino runs, Vespertino last ran yesterday. E1 changed operator at 06:30
// within the same order; E3 belongs to Vespertino.
const QString kPlanta = uR"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-03-07 09:00') ON CONFLICT (clave) DO UPDATE SET valor = EXCLUDED.valor;
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00'), ('Vespertino', '14:00', '22:00');
INSERT INTO scada.estacion VALUES ('E1', 'Corte', 1, 'Corte'), ('E2', 'Doblez', 1, 'Doblez'), ('E3', 'Torno', 2, 'Torno');
INSERT INTO scada.orden (orden, pieza, meta) VALUES ('O1', 'Brida', 100), ('O2', 'Soporte', 50), ('O3', 'Eje', 10),
    ('R1', 'Tapa', 20), ('R2', 'Tapa', 100), ('R3', 'Tapa', 20);
INSERT INTO scada.trabajador (id, nombre, rol, turno) VALUES (3, 'Omar', 'operador', 'Matutino'),
    (4, 'Olga', 'operador', 'Matutino'), (5, 'Otto', 'operador', 'Vespertino');
INSERT INTO scada.planeacion (id, nombre, turno, tipo, en_produccion, grafo_aplicado)
    VALUES (1, 'Programa matutino', 'Matutino', 'turno', true, '{}'),
           (2, 'Programa vespertino', 'Vespertino', 'turno', true, NULL);
INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, inicio, fin, planeacion_id, origen) VALUES
    ('E1', 'O1', 5, 'Matutino', '2025-03-07 06:00-06', '2025-03-07 06:30-06', 1, 'programacion'),
    ('E1', 'O1', 3, 'Matutino', '2025-03-07 06:30-06', NULL, 1, 'capitan'),
    ('E2', 'O2', 4, 'Matutino', '2025-03-07 06:00-06', NULL, 1, 'programacion'),
    ('E3', 'O3', 5, 'Vespertino', '2025-03-06 14:00-06', NULL, 2, 'programacion');
INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok, delta_rechazos, tipo) VALUES
    ('E1', '2025-03-07 06:10-06', 2, 0, 'base'),
    ('E1', '2025-03-07 08:00-06', 5, 0, 'base'),
    ('E1', '2025-03-07 08:30-06', 3, 1, 'base'),
    ('E1', '2025-03-07 08:59:50-06', 0, 0, 'cambio'),
    ('E2', '2025-03-07 08:10-06', 4, 0, 'base'),
    ('E3', '2025-03-06 15:00-06', 6, 0, 'base');
)"_s;

// What the fixture changes between tests, put back before each.
const QString kVolver = uR"(
DELETE FROM scada.solicitud;
DELETE FROM scada.lectura WHERE ts_muestra = '2025-03-07 08:20-06';
UPDATE scada.planeacion SET grafo_aplicado = '{}' WHERE id = 1;
UPDATE scada.trabajador SET foto = NULL;
UPDATE scada.ajuste SET valor = '2025-03-07 09:00' WHERE clave = 'hora_fija';
CREATE OR REPLACE FUNCTION scada.turno_actual() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = scada, pg_catalog, pg_temp
AS $f$ SELECT scada.turno_a_la_hora(scada.hora_planta()::time) $f$;
)"_s;

// Numbers the readers so that each gets its own name, also when two live at once, as in
// claveIncorrecta().
int s_lectores = 0;

// One reader on the test's thread, its signals written down in order.
struct Lectura
{
    std::unique_ptr<LectorTablero> lector;
    // The signals of the latest leer(), in the order they came.
    QStringList senales;
    QList<FilaTablero> filas;
    QString turno;
    bool enCurso = false;
    bool sinDatos = false;
    // Like the other values below and above, this keeps what the last signal said: a read that
    // sends nothing leaves it unchanged.
    bool ok = false;
    QString error;
    // Counts over the life of the reader, not per read.
    int rechazos = 0;

    // The lambdas capture this, so a Lectura has to stay where it was built. They have no receiver
    // object and therefore run directly inside the reader's emit, which is what makes the order in
    // senales exact.
    Lectura(const ConexionBd &bd, const QString &clave, const QString &carpeta, FotoProvider *fotos = nullptr)
        : lector(std::make_unique<LectorTablero>(bd, u"prueba_lector_%1"_s.arg(++s_lectores), fotos, carpeta, 1000))
    {
        lector->contrasena.fijar(clave);
        QObject::connect(lector.get(), &LectorTablero::filasListas, [this](const QList<FilaTablero> &f) {
            senales << u"filasListas"_s;
            filas = f;
        });
        QObject::connect(lector.get(), &LectorTablero::programacionLeidaCambio,
                         [this] { senales << u"programacionLeidaCambio"_s; });
        QObject::connect(lector.get(), &LectorTablero::estadoTurno, [this](const QString &t, bool e) {
            senales << u"estadoTurno"_s;
            turno = t;
            enCurso = e;
        });
        QObject::connect(lector.get(), &LectorTablero::sinDatosLeido, [this](bool s) {
            senales << u"sinDatosLeido"_s;
            sinDatos = s;
        });
        QObject::connect(lector.get(), &LectorTablero::estadoConexion, [this](bool o, const QString &e) {
            senales << u"estadoConexion"_s;
            ok = o;
            error = e;
        });
        QObject::connect(lector.get(), &LectorTablero::cuentaRechazada, [this] {
            senales << u"cuentaRechazada"_s;
            ++rechazos;
        });
    }

    void leer()
    {
        // Clears only the list of signals. A read that stays silent is therefore recognised by an
        // empty senales, not by ok or error, which still hold the earlier values.
        senales.clear();
        lector->leerAhora();
    }

    // Each row as "station", then ":order" for a request card and "*" for an
    // unassigned one.
    QStringList resumen() const
    {
        QStringList r;
        // E2 taken over by request order R2 reads "E2:R2", and request 1 without a station reads
        // "SOL-1:R1*".
        for (const FilaTablero &f : filas)
            r << f.estacionId + (f.esSolicitud ? u":"_s + f.orden : QString()) + (f.sinAsignar ? u"*"_s : QString());
        return r;
    }
};

// The text carries its UTC offset and QDateTime compares instants, so the checks hold whatever
// zone the machine or the server session uses.
QDateTime hora(const QString &texto) { return QDateTime::fromString(texto, Qt::ISODate); }

QByteArray png(int ancho, int alto)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

}  // namespace

void PruebaLectorTablero::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    // The plant's tables have to exist before kPlanta can fill them.
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY(m_base.ejecutar(kPlanta));
    m_cuenta = empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
    QVERIFY(!m_cuenta.isEmpty());
}

// Because it also runs between data rows, a request inserted or a turno_actual() replaced by one
// row is gone before the next.
void PruebaLectorTablero::init() { QVERIFY(m_base.ejecutar(kVolver)); }

namespace {
// Copies the base's connection data and changes just the user; the password travels apart, as an
// argument of Lectura.
ConexionBd como(const BaseDePrueba &base, const QString &cuenta)
{
    ConexionBd bd = base.conexion();
    bd.usuario = cuenta;
    return bd;
}
}  // namespace

void PruebaLectorTablero::filasDelTurno()
{
    Lectura l(como(m_base, m_cuenta), m_base.claveRoles(), {});
    l.leer();
    QVERIFY2(l.ok, qPrintable(l.error));
    // E3 is missing because its assignment belongs to Vespertino, which does not run at 09:00.
    QCOMPARE(l.resumen(), (QStringList{u"E1"_s, u"E2"_s}));
    const FilaTablero &e1 = l.filas.at(0);
    QCOMPARE(e1.linea, 1);
    QCOMPARE(e1.proceso, u"Corte"_s);
    QCOMPARE(e1.turno, u"Matutino"_s);
    QCOMPARE(e1.pieza, u"Brida"_s);
    QCOMPARE(e1.meta, 100);
    // E1 has two assignments for O1 in this shift. The one still open, Omar's, makes the card, and
    // the one closed at 06:30 does not get a second card.
    QCOMPARE(e1.trabajadorId, 3);
    QCOMPARE(e1.trabajador, u"Omar"_s);
    QCOMPARE(e1.inicio, hora(u"2025-03-07T06:30:00-06:00"_s));
    // Only what was made since this operator began; the order counts it all.
    QCOMPARE(e1.buenas, 8);
    // The rejected piece comes from the 08:30 reading.
    QCOMPARE(e1.rechazos, 1);
    // The reading at 08:59:50 adds no pieces, so it moves the last reading but not the last
    // progress, which stays at 08:30.
    QCOMPARE(e1.ultimoAvance, hora(u"2025-03-07T08:30:00-06:00"_s));
    QCOMPARE(e1.ultimaLectura, hora(u"2025-03-07T08:59:50-06:00"_s));
    QCOMPARE(e1.tipo, u"cambio"_s);
    // The whole order counts 2 + 5 + 3 = 10 pieces. The 2 of 06:10 fall under the previous
    // operator, so 100 - 2 = 98 are left as Omar's own goal.
    QCOMPARE(e1.piezasOrden, 10);
    QCOMPARE(e1.piezasAnteriores, 2);
    QCOMPARE(e1.metaPersonal, 98);
    QVERIFY(!e1.esSolicitud && !e1.tieneFoto);
    const FilaTablero &e2 = l.filas.at(1);
    QCOMPARE(e2.buenas, 4);
    QCOMPARE(e2.piezasOrden, 4);
    // Nobody worked on O2 before Olga, so her goal is the full 50.
    QCOMPARE(e2.metaPersonal, 50);
}

void PruebaLectorTablero::carpeta_data()
{
    QTest::addColumn<QString>("horaFija");
    QTest::addColumn<QString>("carpeta");
    QTest::addColumn<QString>("turno");
    QTest::addColumn<bool>("enCurso");
    QTest::addColumn<QStringList>("estaciones");
    // An empty folder name asks for whichever shift is running.
    QTest::addRow("actual") << u"2025-03-07 09:00"_s << QString() << u"Matutino"_s << true
                            << QStringList{u"E1"_s, u"E2"_s};
    // The blanks around the name are dropped before it is compared, and a folder named after the
    // running shift counts as in course.
    QTest::addRow("la del turno que corre") << u"2025-03-07 09:00"_s << u" Matutino "_s << u"Matutino"_s << true
                                            << QStringList{u"E1"_s, u"E2"_s};
    // Vespertino is not running, so its folder shows its last turn, begun on 6 March, and is
    // reported as not in course.
    QTest::addRow("la de otro turno") << u"2025-03-07 09:00"_s << u"Vespertino"_s << u"Vespertino"_s << false
                                      << QStringList{u"E3"_s};
    // 23:00 lies outside both shifts (06:00 to 14:00 and 14:00 to 22:00). The current folder is
    // then empty and has no shift name, yet enCurso stays true.
    QTest::addRow("actual sin turno en curso") << u"2025-03-07 23:00"_s << QString() << QString() << true
                                               << QStringList{};
    // Asked for by name, the shift that ended at 14:00 still shows its stations.
    QTest::addRow("de un turno sin turno en curso") << u"2025-03-07 23:00"_s << u"Matutino"_s << u"Matutino"_s
                                                    << false << QStringList{u"E1"_s, u"E2"_s};
}

void PruebaLectorTablero::carpeta()
{
    QFETCH(QString, horaFija);
    QFETCH(QString, carpeta);
    QFETCH(QString, turno);
    QFETCH(bool, enCurso);
    QFETCH(QStringList, estaciones);
    // Moves the plant's clock before the reader exists; init() sets it back to 09:00.
    QVERIFY(m_base.ejecutar(u"UPDATE scada.ajuste SET valor = '%1' WHERE clave = 'hora_fija'"_s.arg(horaFija)));
    Lectura l(como(m_base, m_cuenta), m_base.claveRoles(), carpeta);
    l.leer();
    QVERIFY2(l.ok, qPrintable(l.error));
    QCOMPARE(l.turno, turno);
    QCOMPARE(l.enCurso, enCurso);
    // No rows is not the same as no data: even the empty board at 23:00 has its tables.
    QVERIFY(!l.sinDatos);
    QCOMPARE(l.resumen(), estaciones);
}

void PruebaLectorTablero::faltaTabla_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addRow("sin planeación") << u"scada.planeacion"_s;
    QTest::addRow("sin asignaciones") << u"scada.asignacion"_s;
}

// A plant without its tables is no failure: an empty board that says so.
void PruebaLectorTablero::faltaTabla()
{
    QFETCH(QString, tabla);
    // A base of its own, since the table dropped below is not one that kVolver could bring back.
    BaseDePrueba base(u"lector_sin_tabla"_s);
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY(base.ejecutar(kPlanta));
    // CASCADE also takes what depends on the table, which would otherwise make the server refuse
    // the drop.
    QVERIFY(base.ejecutar(u"DROP TABLE %1 CASCADE"_s.arg(tabla)));
    const QString cuenta = empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
    Lectura l(como(base, cuenta), base.claveRoles(), u"Matutino"_s);
    l.leer();
    QVERIFY2(l.ok, qPrintable(l.error));
    QVERIFY(l.sinDatos);
    QVERIFY(l.filas.isEmpty());
    // The folder asked for was Matutino, but without the tables the reader names no shift and
    // leaves enCurso true.
    QCOMPARE(l.turno, QString());
    QVERIFY(l.enCurso);
    l.lector.reset();
}

void PruebaLectorTablero::solicitudes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("tarjetas");
    // Sets the waiting policy in the graph applied to plan 1. Rows that do not use it run with the
    // '{}' that init() restores, where an assigned request takes the station over at once.
    const QString espera =
        u"UPDATE scada.planeacion SET grafo_aplicado = '{\"nodos\":[{\"id\":\"n1\",\"tipo\":\"solicitudes\","
        "\"params\":{\"politica\":\"espera\"}}]}' WHERE id = 1;"_s;
    // A request with neither station nor worker. OVERRIDING SYSTEM VALUE lets the row fix the
    // identity column, so the card's name, SOL-1, is known beforehand.
    const QString r1 = u"INSERT INTO scada.solicitud (id, orden, cantidad, linea, fecha, turno) OVERRIDING SYSTEM "
                       "VALUE VALUES (1, 'R1', 20, 1, '2025-03-07', 'Matutino');"_s;
    // Builds a request already given to a station and to worker 4; cuando decides whether that
    // happened in the present turn of the shift.
    const auto asignada = [](int id, const QString &orden, int cantidad, const QString &estacion,
                             const QString &cuando) {
        return u"INSERT INTO scada.solicitud (id, orden, cantidad, linea, fecha, turno, estacion_id, trabajador_id, "
               "asignada_en) OVERRIDING SYSTEM VALUE VALUES (%1, '%2', %3, 1, '2025-03-07', 'Matutino', '%4', 4, "
               "'%5');"_s.arg(id)
            .arg(orden)
            .arg(cantidad)
            .arg(estacion, cuando);
    };
    const QString hoy = u"2025-03-07 08:00-06"_s;
    QTest::addRow("sin asignar") << r1 << QStringList{u"E1"_s, u"E2"_s, u"SOL-1:R1*"_s};
    // R2 takes the place of E2's own card for O2 instead of adding one.
    QTest::addRow("interrumpe: la toma la estación")
        << asignada(2, u"R2"_s, 100, u"E2"_s, hoy) << QStringList{u"E1"_s, u"E2:R2"_s};
    // O2 has 4 of its 50 pieces, so the request keeps waiting and E2 goes on showing O2.
    QTest::addRow("espera: orden sin terminar, sin tarjeta")
        << espera + asignada(2, u"R2"_s, 100, u"E2"_s, hoy) << QStringList{u"E1"_s, u"E2"_s};
    // The 46 pieces added here and the 4 already made complete the 50 of O2, and R2 gets the
    // station.
    QTest::addRow("espera: orden terminada")
        << espera + asignada(2, u"R2"_s, 100, u"E2"_s, hoy)
               + u"INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok) VALUES ('E2', '2025-03-07 08:20-06', 46);"_s
        << QStringList{u"E1"_s, u"E2:R2"_s};
    // Both requests get a card at the station, and O2 gets none.
    QTest::addRow("dos en la misma estación")
        << asignada(2, u"R2"_s, 100, u"E2"_s, hoy) + asignada(3, u"R3"_s, 20, u"E2"_s, hoy)
        << QStringList{u"E1"_s, u"E2:R2"_s, u"E2:R3"_s};
    QTest::addRow("espera: dos en la misma estación sin terminar")
        << espera + asignada(2, u"R2"_s, 100, u"E2"_s, hoy) + asignada(3, u"R3"_s, 20, u"E2"_s, hoy)
        << QStringList{u"E1"_s, u"E2"_s};
    // Assigned at 08:00 on 6 March, in the previous turn of Matutino. That assignment no longer
    // counts, so the request returns as an unassigned card.
    QTest::addRow("asignada en otra vuelta del turno")
        << asignada(2, u"R2"_s, 100, u"E2"_s, u"2025-03-06 08:00-06"_s) << QStringList{u"E1"_s, u"E2"_s, u"SOL-2:R2*"_s};
    // E2 made 4 pieces after 08:00 and the request wanted 3, so it is done: it has no card and E2
    // shows O2 again.
    QTest::addRow("terminada") << asignada(2, u"R2"_s, 3, u"E2"_s, hoy) << QStringList{u"E1"_s, u"E2"_s};
    QTest::addRow("cancelada") << r1 + u"UPDATE scada.solicitud SET cancelada_en = now();"_s
                               << QStringList{u"E1"_s, u"E2"_s};
    // E3 has no assignment in the running shift, so there is no card to replace and the request's
    // is added after the others.
    QTest::addRow("en una estación sin asignación")
        << asignada(2, u"R2"_s, 100, u"E3"_s, hoy) << QStringList{u"E1"_s, u"E2"_s, u"E3:R2"_s};
    // R1 is inserted last but has the lower request number, so its card comes first.
    QTest::addRow("en orden de solicitud, tras las asignaciones")
        << asignada(2, u"R2"_s, 100, u"E3"_s, hoy) + r1 << QStringList{u"E1"_s, u"E2"_s, u"SOL-1:R1*"_s, u"E3:R2"_s};
}

void PruebaLectorTablero::solicitudes()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, tarjetas);
    QVERIFY(m_base.ejecutar(sql));
    Lectura l(como(m_base, m_cuenta), m_base.claveRoles(), {});
    l.leer();
    QVERIFY2(l.ok, qPrintable(l.error));
    QCOMPARE(l.resumen(), tarjetas);
    for (const FilaTablero &f : std::as_const(l.filas)) {
        if (f.sinAsignar) {
            // The process of the request's station, when it names one.
            QCOMPARE(f.proceso, f.orden == u"R1" ? u"Solicitud"_s : u"Doblez"_s);
            // Holds also for the request assigned in the earlier turn, whose row still names
            // worker 4: the old worker is not carried onto the card.
            QCOMPARE(f.trabajadorId, 0);
            QVERIFY(f.trabajador.isEmpty() && !f.tieneFoto);
            QCOMPARE(f.linea, 1);
            QCOMPARE(f.buenas, 0);
            // With nobody producing for it yet, the whole goal is still to be made.
            QCOMPARE(f.metaPersonal, f.meta);
        } else if (f.esSolicitud) {
            QCOMPARE(f.trabajadorId, 4);
            // The card starts when the request was assigned, not when the station's own assignment
            // began at 06:00.
            QCOMPARE(f.inicio, hora(u"2025-03-07T08:00:00-06:00"_s));
            QCOMPARE(f.solicitudId, f.orden == u"R2" ? 2 : 3);
            // Pieces made before the request was assigned are not counted as its earlier pieces,
            // so the order's count equals the operator's.
            QCOMPARE(f.piezasAnteriores, 0);
            QCOMPARE(f.piezasOrden, f.buenas);
        }
    }
    if (QString::fromUtf8(QTest::currentDataTag()) == u"interrumpe: la toma la estación") {
        // E2 made 4 pieces since the request was assigned at 08:00.
        QCOMPARE(l.filas.at(1).buenas, 4);
        QCOMPARE(l.filas.at(1).meta, 100);
        // The process is that of station E2, although the order on the card is the request's.
        QCOMPARE(l.filas.at(1).proceso, u"Doblez"_s);
    }
}

void PruebaLectorTablero::ordenDeSenales()
{
    Lectura l(como(m_base, m_cuenta), m_base.claveRoles(), {});
    l.leer();
    // estadoConexion comes last, so whoever hears that the read succeeded already has its rows and
    // its shift.
    QCOMPARE(l.senales, (QStringList{u"filasListas"_s, u"programacionLeidaCambio"_s, u"estadoTurno"_s,
                                     u"sinDatosLeido"_s, u"estadoConexion"_s}));
    l.leer();
    // The second read finds the same plan, so programacionLeidaCambio is not sent again while the
    // other four are.
    QCOMPARE(l.senales,
             (QStringList{u"filasListas"_s, u"estadoTurno"_s, u"sinDatosLeido"_s, u"estadoConexion"_s}));
    QVERIFY(l.ok);
}

void PruebaLectorTablero::fotos()
{
    // Photos are written through a prepared statement because their raw bytes cannot go into the
    // text that ejecutar() takes.
    QSqlQuery q(m_base.superusuario());
    QVERIFY(q.prepare(u"UPDATE scada.trabajador SET foto = ? WHERE id = ?"_s));
    q.addBindValue(png(40, 30));
    q.addBindValue(3);
    QVERIFY(q.exec());
    QVERIFY(q.prepare(u"UPDATE scada.trabajador SET foto = ? WHERE id = ?"_s));
    q.addBindValue("no es una imagen"_ba);
    q.addBindValue(4);
    QVERIFY(q.exec());

    // Declared before the reader, which keeps using it through a pointer, so it is destroyed after
    // it.
    FotoProvider fotos;
    Lectura l(como(m_base, m_cuenta), m_base.claveRoles(), {}, &fotos);
    l.leer();
    QVERIFY2(l.ok, qPrintable(l.error));
    // tieneFoto tells whether the photo decoded, not whether the column holds bytes: worker 4 has
    // bytes and still gets false.
    QVERIFY(l.filas.at(0).tieneFoto);
    QVERIFY(!l.filas.at(1).tieneFoto);
    QVERIFY(fotos.tiene(3) && !fotos.tiene(4));
    QSize tamano;
    QCOMPARE(fotos.requestImage(u"3"_s, &tamano, {}).size(), QSize(40, 30));

    // The photo that did not decode is not fetched again on the next read:
    // a good one put in the base meanwhile is not seen until the next login.
    QVERIFY(q.prepare(u"UPDATE scada.trabajador SET foto = ? WHERE id = ?"_s));
    q.addBindValue(png(20, 10));
    q.addBindValue(4);
    QVERIFY(q.exec());
    l.leer();
    QVERIFY2(l.ok, qPrintable(l.error));
    QVERIFY(!fotos.tiene(4));
    QVERIFY(!l.filas.at(1).tieneFoto);
}

void PruebaLectorTablero::fallos_data()
{
    QTest::addColumn<QString>("funcion");
    QTest::addColumn<bool>("rechazada");
    // RAISE EXCEPTION without an ERRCODE gives SQLSTATE P0001, so a reader that searched the
    // message for 28000 would wrongly reject the account.
    QTest::addRow("texto de autenticación con otro SQLSTATE")
        << u"RAISE EXCEPTION 'password authentication failed for user \"x\" (28000)'"_s << false;
    QTest::addRow("otro error") << u"RAISE EXCEPTION 'división entre cero' USING ERRCODE = '22012'"_s << false;
    // 28P01 is PostgreSQL's code for an invalid password, and it counts even when a statement
    // raises it after the login worked.
    QTest::addRow("SQLSTATE 28P01") << u"RAISE EXCEPTION 'la cuenta ya no vale' USING ERRCODE = '28P01'"_s << true;
}

// A failing statement is classified by its SQLSTATE, whatever its text says.
void PruebaLectorTablero::fallos()
{
    QFETCH(QString, funcion);
    QFETCH(bool, rechazada);
    // The reader asks for the current shift, so replacing this function makes its read fail on an
    // open connection with the chosen code.
    QVERIFY(m_base.ejecutar(u"CREATE OR REPLACE FUNCTION scada.turno_actual() RETURNS text LANGUAGE plpgsql STABLE "
                            "AS $f$ BEGIN %1; END $f$"_s.arg(funcion)));
    Lectura l(como(m_base, m_cuenta), m_base.claveRoles(), {});
    l.leer();
    QVERIFY(!l.ok);
    QVERIFY(!l.error.isEmpty());
    QCOMPARE(l.rechazos, rechazada ? 1 : 0);
    // The failure is announced before anything else, so no rows go out ahead of it.
    QCOMPARE(l.senales.first(), u"estadoConexion"_s);
    // The next tick: a rejected account is not tried again; anything else is.
    QVERIFY(m_base.ejecutar(kVolver));
    l.leer();
    // After a rejection the read sends nothing, though the function works again by now; ok then
    // still holds the false of the first read.
    QCOMPARE(l.senales.isEmpty(), rechazada);
    QCOMPARE(l.ok, !rechazada);
}

void PruebaLectorTablero::claveIncorrecta()
{
    // A server that is down (nothing listens on 28000) is no rejected account.
    ConexionBd caido = como(m_base, m_cuenta);
    caido.host = u"127.0.0.1"_s;
    caido.puerto = 28000;
    // Bounds the wait for a connection, so an address that never answers cannot hold the test up.
    caido.esperaS = 2;
    Lectura abajo(caido, m_base.claveRoles(), {});
    abajo.leer();
    QVERIFY(!abajo.ok);
    QCOMPARE(abajo.senales, QStringList{u"estadoConexion"_s});
    abajo.leer();
    // The same signal again shows that the second read did try to connect, unlike one after a
    // rejected account.
    QCOMPARE(abajo.senales, QStringList{u"estadoConexion"_s});
    QCOMPARE(abajo.rechazos, 0);

    Lectura l(como(m_base, m_cuenta), u"no-es-la-clave"_s, {});
    l.leer();
    QVERIFY(!l.ok);
    // The failure is reported first and the rejection after it.
    QCOMPARE(l.senales, (QStringList{u"estadoConexion"_s, u"cuentaRechazada"_s}));
    l.leer();
    QVERIFY(l.senales.isEmpty());
    // Nor does the start make a timer for it.
    l.lector->iniciar();
    QVERIFY(l.senales.isEmpty());
    // iniciar() would otherwise have left a timer as the reader's child, and each tick would offer
    // the wrong password again.
    QVERIFY(l.lector->findChildren<QTimer *>().isEmpty());
}

// What the board says of a failed read is what every section says, chosen by
// the failure's SQLSTATE: a table held elsewhere, a statement that gave up,
// a server that ended the connection, a server that does not answer.
void PruebaLectorTablero::textoDelFallo_data()
{
    // An empty code stands for a server that cannot be reached. The expected texts come from the
    // shared functions, so rewording them there does not break this test.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::addRow("tabla retenida") << u"55P03"_s << textoEspera(u"55P03"_s);
    QTest::addRow("sentencia que tardó") << u"57014"_s << textoEspera(u"57014"_s);
    QTest::addRow("servidor que se detiene") << u"57P01"_s << textoConexionPerdida();
    QTest::addRow("servidor que no responde") << QString() << textoSinServidor();
}

void PruebaLectorTablero::textoDelFallo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    ConexionBd bd = como(m_base, m_cuenta);
    if (codigo.isEmpty()) {
        // Nothing listens there.
        bd.host = u"127.0.0.1"_s;
        bd.puerto = 28000;
        bd.esperaS = 2;
    } else {
        // The message speaks of a lock whatever the code is, so only the SQLSTATE can lead to the
        // right text.
        QVERIFY(m_base.ejecutar(u"CREATE OR REPLACE FUNCTION scada.turno_actual() RETURNS text LANGUAGE plpgsql "
                                "STABLE AS $f$ BEGIN RAISE EXCEPTION 'could not obtain lock on relation' "
                                "USING ERRCODE = '%1'; END $f$"_s.arg(codigo)));
    }
    Lectura l(bd, m_base.claveRoles(), {});
    l.leer();
    QVERIFY(!l.ok);
    QCOMPARE(l.error, texto);
    // None of these failures is the account's fault, so the reader must remain free to try again.
    QCOMPARE(l.rechazos, 0);
}

// A connection the server ended between two reads reads as lost.
void PruebaLectorTablero::conexionCortada()
{
    Lectura l(como(m_base, m_cuenta), m_base.claveRoles(), {});
    l.leer();
    QVERIFY2(l.ok, qPrintable(l.error));
    // Ends the sessions of the test account alone. It has an effect because the reader keeps its
    // connection open between reads.
    QVERIFY(m_base.ejecutar(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(
        m_cuenta)));
    // The lost connection is reported by this read, not quietly reopened within it.
    l.leer();
    QVERIFY(!l.ok);
    QCOMPARE(l.error, textoConexionPerdida());
    // The next read opens it again.
    l.leer();
    QVERIFY2(l.ok, qPrintable(l.error));
}

// Stopping a reader in the middle of a long statement: the statement is
// cancelled on the server and the thread ends at once, with nothing sent.
void PruebaLectorTablero::cancelar()
{
    // Sleeps 20 seconds, well past the 5 allowed below, so a quick end can only come from the
    // cancellation.
    QVERIFY(m_base.ejecutar(u"CREATE OR REPLACE FUNCTION scada.turno_actual() RETURNS text LANGUAGE sql STABLE "
                            "AS $f$ SELECT 'Matutino' FROM pg_sleep(20) $f$"_s));
    QThread hilo;
    // Has no parent, since an object with one cannot be moved to another thread.
    auto *lector = new LectorTablero(como(m_base, m_cuenta), u"prueba_lector_hilo"_s, nullptr, {}, 1000);
    // Set before the move, while this thread still owns the reader.
    lector->contrasena.fijar(m_base.claveRoles());
    lector->moveToThread(&hilo);
    int conexion = 0;
    // The receiver lives on the test's thread, so these calls are queued and wait for its event
    // loop.
    connect(lector, &LectorTablero::estadoConexion, this, [&conexion] { ++conexion; });
    connect(&hilo, &QThread::started, lector, &LectorTablero::iniciar);
    // Deletes the reader as its thread ends; vivo turns null when that has happened.
    connect(&hilo, &QThread::finished, lector, &QObject::deleteLater);
    QPointer<LectorTablero> vivo(lector);
    hilo.start();

    // Wait until the statement runs on the server.
    const QString esperando = u"SELECT count(*) FROM pg_stat_activity WHERE usename = '%1' AND state = 'active' "
                              "AND wait_event = 'PgSleep'"_s.arg(m_cuenta);
    // Cancelling before the statement has reached the server would leave nothing to interrupt, so
    // this waits until the server itself shows it asleep.
    QTRY_VERIFY_WITH_TIMEOUT(BaseEmpresa::consultar(m_base.superusuario(), esperando).valor.toInt() > 0, 10000);

    QElapsedTimer reloj;
    reloj.start();
    // Called directly from this thread: the reader's own is blocked in the statement, so a queued
    // call, like the quit() below, would not be handled until it returned.
    lector->cancelar();
    hilo.quit();
    QVERIFY(hilo.wait(10000));
    QVERIFY2(reloj.elapsed() < 5000, qPrintable(QString::number(reloj.elapsed())));
    // Delivers any queued estadoConexion; without this the count would be 0 even if the reader had
    // sent one.
    QCoreApplication::processEvents();
    QCOMPARE(conexion, 0);
    QTRY_VERIFY(!vivo);
    // The server has stopped the statement too, instead of sleeping on for a client that left.
    QTRY_COMPARE(BaseEmpresa::consultar(m_base.superusuario(), esperando).valor.toInt(), 0);
}

// The reader's copy of the password is zeros once the reader is gone, after
// its open connection held it too; the caller's text stays its own.
void PruebaLectorTablero::contrasenaBorrada()
{
    const QString origen = m_base.claveRoles();
    // Copies the characters into a buffer of its own, so clave shares nothing with the text m_base
    // holds.
    const QString clave(origen.constData(), origen.size());
    VigiaClave vigia;
    {
        Lectura l(como(m_base, m_cuenta), clave, {});
        // The reader must have taken its own copy. If it shared this buffer, wiping it would have
        // to detach first and leave the original characters behind.
        QVERIFY(clave.isDetached());
        l.leer();
        QVERIFY2(l.ok, qPrintable(l.error));
        // Nothing may be wiped while the reader lives, as it needs the password to reconnect.
        QCOMPARE(vigia.veces(), 0);
    }
    vigia.soltar();
    // Exactly one text was wiped, as long as the password and made up entirely of zeros.
    QCOMPARE(vigia.borradas(), QStringList{QString(clave.size(), QChar(0))});
    // The caller's own password must come through the wipe unchanged.
    QVERIFY(!clave.contains(QChar(0)));
}

QTEST_GUILESS_MAIN(PruebaLectorTablero)
#include "PruebaLectorTablero.moc"
