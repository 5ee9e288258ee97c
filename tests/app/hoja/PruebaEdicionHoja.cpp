// Editing a sheet on a real company base: what typing stores, the one
// transaction of a save and its order, failures that keep the pending work,
// a row removed by someone else meanwhile, the shift check over the whole
// table, photos, the clipboard, new columns and captain passwords.
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "abrirYEsperar.h"
#include "VigiaClave.h"
#include "ZonasPrueba.h"
#include "hoja/ModeloHoja.h"
#include "guardasSql.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString kTablas = uR"(
CREATE SCHEMA ed;
GRANT USAGE ON SCHEMA ed TO PUBLIC;
CREATE TABLE ed.tipos (id int PRIMARY KEY, t text, n int8, x float8, b bool, h time, ts timestamptz,
    foto bytea, foto_tipo text, j jsonb, g int8 GENERATED ALWAYS AS (n * 2) STORED, m int4);
CREATE TABLE ed.padre (id int PRIMARY KEY, nombre text);
CREATE TABLE ed.hijo (id int PRIMARY KEY, padre int REFERENCES ed.padre, nota text NOT NULL);
CREATE TABLE ed.serie (id serial PRIMARY KEY, nota text DEFAULT 'nueva');
CREATE TABLE ed.sin_update (id int PRIMARY KEY, v text);
CREATE TABLE ed.personal (id int PRIMARY KEY, nombre text, rol text);
CREATE TABLE ed.del_depto (id int PRIMARY KEY);
ALTER TABLE ed.del_depto OWNER TO depto_produccion;
CREATE TABLE ed.del_dueno (id int PRIMARY KEY);
ALTER TABLE ed.del_dueno OWNER TO scada_owner;
CREATE TABLE ed.zonas (id int PRIMARY KEY, sin timestamp, con timestamptz);
CREATE TABLE ed.exactos (id int PRIMARY KEY, nota text, h time, x float8, d numeric, sin timestamp, con timestamptz,
    n int4, b bool);
CREATE TABLE ed.momentos (cuando timestamp PRIMARY KEY, nota text);
-- A column of each type a sheet reads, with the values the driver cannot hold.
CREATE TABLE ed.cada_tipo (id int PRIMARY KEY, nota text, t text, vc varchar(10), bp char(3), n2 int2, n4 int4,
    n8 int8, f4 float4, f8 float8, num numeric, b bool, ts timestamptz, tsn timestamp, h time, htz timetz, d date,
    foto bytea, j jsonb, iv interval, o oid);
-- Tables keyed by a value of each such type: edited in another column and saved.
CREATE TABLE ed.llave_numeric (k numeric PRIMARY KEY, nota text);
CREATE TABLE ed.llave_timestamptz (k timestamptz PRIMARY KEY, nota text);
CREATE TABLE ed.llave_timestamp (k timestamp PRIMARY KEY, nota text);
CREATE TABLE ed.llave_time (k time PRIMARY KEY, nota text);
CREATE TABLE ed.llave_timetz (k timetz PRIMARY KEY, nota text);
CREATE TABLE ed.llave_date (k date PRIMARY KEY, nota text);
GRANT SELECT, INSERT, UPDATE, DELETE ON ed.tipos, ed.padre, ed.hijo, ed.serie, ed.personal, ed.zonas, ed.exactos,
    ed.momentos, ed.cada_tipo, ed.llave_numeric, ed.llave_timestamptz, ed.llave_timestamp, ed.llave_time,
    ed.llave_timetz, ed.llave_date TO PUBLIC;
GRANT USAGE ON SEQUENCE ed.serie_id_seq TO PUBLIC;
GRANT SELECT, INSERT ON ed.sin_update TO PUBLIC;
GRANT SELECT ON ed.del_dueno TO PUBLIC;
)"_s;

// Every case starts from the same rows.
const QString kDatos = uR"(
TRUNCATE ed.tipos, ed.hijo, ed.padre, ed.serie, ed.sin_update, ed.personal, scada.clave_capitan;
DELETE FROM scada.trabajador;
DELETE FROM scada.turno;
ALTER SEQUENCE ed.serie_id_seq RESTART;
INSERT INTO ed.padre VALUES (1, 'uno'), (2, 'dos'), (3, 'tres');
INSERT INTO ed.hijo VALUES (10, 1, 'a');
INSERT INTO ed.tipos (id, t, n, x, b, h, ts, foto, foto_tipo, j, m) VALUES
    (1, E'al\tfa', 5, 0.1, true, '06:00:30', '2025-01-01 00:00+00', '\x89504e47', 'image/png', '{"k": 1}', 7),
    (2, E'be\nta', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO ed.sin_update VALUES (1, 'a');
TRUNCATE ed.zonas, ed.exactos, ed.momentos;
INSERT INTO ed.zonas VALUES (1, NULL, NULL);
INSERT INTO ed.exactos VALUES (1, 'a', '06:00:30', 3.14159265358979, 1234567890123.456789, '2026-03-02 07:00:45.5',
    '2026-03-02 13:00:45.25+00', 7, true);
INSERT INTO ed.momentos VALUES ('%1', 'salto'), ('2026-03-02 07:00', 'marzo');
TRUNCATE ed.cada_tipo;
INSERT INTO ed.cada_tipo VALUES
    (1, 'a', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
     NULL, NULL),
    (2, 'a', '', '', '   ', -32768, -2147483648, -9223372036854775808, 3.4e38, 'Infinity', repeat('9', 400)::numeric,
     false, 'infinity', 'infinity', '24:00:00', '10:00+02', 'infinity', '\x89504e470d0a1a0a', '{"a": 1}', '1 day',
     4294967295),
    (3, 'a', '   ', E'a\tb', 'x', 32767, 2147483647, 9007199254740993, 0.1, 'NaN', 'NaN', true, '-infinity',
     '-infinity', '23:59:59.9996', '23:59:59.9996-05', '-infinity', '\xffd8ffe0', '[]', '-1 mon', 0),
    (4, 'a', E'al\tfa\nbeta\r\ngama', E'x\ny', NULL, NULL, NULL, 9223372036854775807, -0, 1e300, 'Infinity', NULL,
     '0044-03-15 12:00:00+00 BC', '0044-03-15 12:00:00 BC', '06:00:30.123456', '10:00+05:30', '0044-03-15 BC',
     NULL, NULL, NULL, NULL),
    (5, 'a', repeat('ñandú ', 6667), '-3', NULL, NULL, NULL, NULL, NULL, -1e-300, '-Infinity', NULL,
     '12345-01-01 00:00:00+00', '12345-01-01 00:00:00', '00:00:00.0004', '00:00-03:30', '12345-01-01', NULL, NULL,
     NULL, NULL),
    (6, 'a', '=1+1', '@x', NULL, NULL, NULL, NULL, NULL, NULL, 1234567890123.456789, NULL,
     '2025-12-31 23:59:59.9996+00', '2025-12-31 23:59:59.9996', '12:00', '12:00:00.5+00', '2025-01-01', NULL, NULL,
     NULL, NULL),
    (7, 'a', ' x ', NULL, NULL, NULL, NULL, NULL, NULL, NULL, ('0.' || repeat('0', 399) || '1')::numeric, NULL,
     '2026-03-02 13:00:45.123456+00', '2026-03-02 07:00:45.123456', NULL, NULL, NULL, NULL, NULL, NULL, NULL);
TRUNCATE ed.llave_numeric, ed.llave_timestamptz, ed.llave_timestamp, ed.llave_time, ed.llave_timetz, ed.llave_date;
INSERT INTO ed.llave_numeric VALUES (1234567890123.456789, 'a'), (1234567890123.456788, 'b');
INSERT INTO ed.llave_timestamptz VALUES ('2026-03-02 13:00:45.123456+00', 'a'), ('infinity', 'b'),
    ('2025-12-31 23:59:59.9996+00', 'c');
INSERT INTO ed.llave_timestamp VALUES ('2026-03-02 07:00:45.123456', 'a'), ('-infinity', 'b'),
    ('0044-03-15 12:00:00 BC', 'c');
INSERT INTO ed.llave_time VALUES ('24:00:00', 'a'), ('23:59:59.9996', 'b');
INSERT INTO ed.llave_timetz VALUES ('10:00+02', 'a'), ('10:00+05:30', 'b');
INSERT INTO ed.llave_date VALUES ('0044-03-15 BC', 'a'), ('infinity', 'b');
INSERT INTO ed.personal VALUES (1, 'Ana', 'capitan');
INSERT INTO scada.turno VALUES ('Mañana', '06:00', '14:00'), ('Tarde', '14:00', '22:00'), ('Noche', '22:00', '06:00');
INSERT INTO scada.ajuste VALUES ('turnos_revisados', 'false') ON CONFLICT (clave) DO UPDATE SET valor = 'false';
INSERT INTO scada.trabajador (id, nombre, rol) VALUES (1, 'Ana', 'capitan'), (2, 'Luis', 'operador');
)"_s;

// Compared whole with the sheet's message when an update of a save finds its row gone.
const QString kFilaBorrada = u"Esta fila ya no existe: alguien la borró."_s;

// A wall-clock time of 2022 that this PC's clock skips (the first half hour
// after its change to summer time), or one of no change when its zone has
// none; "yyyy-MM-dd HH:mm".
QString horaSaltada()
{
    // The zone is the one initTestCase set for the process, so this gives the right hour only
    // after it has run. QtTest calls the data functions and init() later than initTestCase, which
    // is why both may use it.
    const QTimeZone zona = QTimeZone::systemTimeZone();
    const QDateTime inicio(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC);
    // The first change of offset after the start of 2022; atUtc is invalid when the zone has none.
    const QTimeZone::OffsetData cambio = zona.nextTransition(inicio);
    // A fixed hour serves when there is no change, when it falls in another year, or when the
    // clock goes back. A clock going back repeats an hour instead of skipping one, and is told by
    // an offset that does not grow: -6 h to -5 h passes here, -3 h to -4 h takes the fixed hour.
    if (!cambio.atUtc.isValid() || cambio.atUtc.date().year() != 2022
        || zona.offsetFromUtc(cambio.atUtc) <= zona.offsetFromUtc(cambio.atUtc.addSecs(-1)))
        return u"2022-04-03 02:30"_s;
    // The offset in force before the change turns its instant into the wall clock people still
    // had. In Mexico City the change is at 2022-04-03 08:00 UTC with -21600 s before it: -21600 +
    // 1800 moves it to 02:30, inside the gap between 02:00 and 03:00. The result stays a UTC
    // QDateTime, because a local one could not hold that reading.
    const int antes = zona.offsetFromUtc(cambio.atUtc.addSecs(-1));
    return cambio.atUtc.addSecs(antes + 1800).toString(u"yyyy-MM-dd HH:mm"_s);
}

// A local wall-clock time of this PC as the UTC time it names, "yyyy-MM-dd HH:mm:ss".
QString enUtc(const QString &local)
{
    // fromString gives a local time, so toUTC applies the process's zone at that date, summer time
    // included. In Mexico City "2026-03-02 07:00" gives "2026-03-02 13:00:00", and "2022-07-03
    // 10:00" gives 15:00:00 of the same day.
    return QDateTime::fromString(local, u"yyyy-MM-dd HH:mm"_s).toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// A UTC time as this PC shows it, "yyyy-MM-dd HH:mm".
QString enLocal(const QString &utc)
{
    // The text must carry milliseconds: without them the format does not match and the result is
    // empty.
    QDateTime momento = QDateTime::fromString(utc, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    // The parsed text is labelled local; this relabels the same reading as UTC without converting
    // it. The minutes are then cut, not rounded: 23:59:59.999 UTC shows as 17:59 in Mexico City.
    momento.setTimeSpec(Qt::UTC);
    return momento.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

// Columns are looked up by exact name, so that the cases do not depend on their order. A name the
// sheet lacks gives -1, which fijar refuses as an index outside the sheet.
int indiceDe(const ModeloHoja &hoja, const QString &nombre)
{
    // columnasHoja() is in the order of the model's columns, so the position found serves as the
    // column of index() and fijar().
    for (int i = 0; i < hoja.columnasHoja().size(); ++i) {
        if (hoja.columnasHoja().at(i).nombre == nombre)
            return i;
    }
    return -1;
}

// Makes a file of exactly `tamano` bytes that opens with `inicio` and is zeros from there on, so
// that a case can choose its leading bytes and its size apart. False when the file does not open
// or is written short.
bool escribirArchivo(const QString &ruta, const QByteArray &inicio, qint64 tamano)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = inicio;
    // A size below that of `inicio` would cut it instead of padding it.
    bytes.resize(tamano, '\0');
    return f.write(bytes) == tamano;
}

// A save runs on a thread of its own: its outcome once it has ended.
// Statements waiting for a lock on the table of the saves' tests.
const QString kEsperandoPadre =
    u"SELECT count(*) FROM pg_locks "
    "WHERE database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
    "AND NOT granted AND relation = 'ed.padre'::regclass"_s;

// Runs a save to its end and gives its outcome, whether it is refused, has nothing to do or works
// on its thread. False covers a refusal, a failed save and one that does not end in a minute;
// h->message() tells them apart for the caller.
bool guardarYEsperar(ModeloHoja *hoja)
{
    // Listening starts before guardar(), or a signal sent during the call would be missed.
    QSignalSpy fin(hoja, &ModeloHoja::guardarTerminado);
    if (!hoja->guardar())
        return false;
    // The save ended inside the call. With nothing pending there may be no signal at all, which
    // counts as success; otherwise the signal's own outcome holds. Without this step, wait() would
    // sit out its minute for a signal that has already come or is not coming.
    if (!hoja->guardando())
        return fin.isEmpty() || fin.constLast().constFirst().toBool();
    // The end reaches this thread through its event loop, which wait() turns.
    if (!fin.wait(60000))
        return false;
    return fin.constLast().constFirst().toBool();
}
bool guardarYEsperar(const std::unique_ptr<ModeloHoja> &hoja) { return guardarYEsperar(hoja.get()); }

const QByteArray kJpeg = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000");
const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

}  // namespace

// initTestCase makes the base, the accounts and the tables once; init() puts the same rows back
// before every case and every data row. A case opens a sheet with abrir() or hoja(), edits it,
// saves with guardarYEsperar() and judges the table through valor() or volcado(), which read it
// apart from the sheet. QtTest runs the slots in the order declared, and that matters once:
// claveFueraDelRegistro replaces a function of the base for the rest of the run, so claveCapitan
// has to stay before it.
class PruebaEdicionHoja : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void fijar_data();
    void fijar();
    void fijarFueraDeLugar();
    void seguimiento();
    void textos();
    void renglones();
    void ordenDelGuardado();
    void guardarSinDetenerLaVentana();
    void tablaRetenidaMientrasTrabaja();
    void deshacer();
    void zonas_data();
    void zonas();
    void llaveSinZona();
    void sinCambio_data();
    void sinCambio();
    void pegarLoCopiado();
    void numericoExacto();
    void conservaCadaTipo();
    void textosQueElDriverPierde_data();
    void textosQueElDriverPierde();
    void llaves_data();
    void llaves();
    void horaConZona_data();
    void horaConZona();
    void copiarANuevoRenglon();
    void escritoEnNuevoRenglon_data();
    void escritoEnNuevoRenglon();
    void fallos_data();
    void fallos();
    void corregirYGuardar();
    void borradoConcurrente();
    void borradoYaHecho();
    void turnos_data();
    void turnos();
    void turnosALaVez();
    void turnoDeOtroProgramaEspera();
    void fotos_data();
    void fotos();
    void guardarFoto();
    void copiar_data();
    void copiar();
    void pegar_data();
    void pegar();
    void pegarConFiltroOSoloLectura();
    void agregarColumna_data();
    void agregarColumna();
    void tablaDeLaSuite();
    void capitanes();
    void claveCapitan();
    void claveFueraDelRegistro();
    void copiaDeClaveBorrada_data();
    void copiaDeClaveBorrada();

private:
    // Which way to a role the sheet is given. hoja() sets one hook at most, and Ninguno leaves the
    // sheet without the department's and the administrator's.
    enum class Gancho { Ninguno, Departamento, Admin, Local };
    std::unique_ptr<ModeloHoja> hoja(Gancho gancho, const QString &cuenta, const QString &clave = {});
    std::unique_ptr<ModeloHoja> abrir(const QString &tabla, Gancho gancho = Gancho::Departamento);
    QString volcado(const QString &tabla);
    QVariant valor(const QString &sql);
    bool tablaDecimales();

    // One base for the whole class, so whatever a case changes beyond the rows that kDatos refills
    // stays for the next ones unless the case undoes it.
    BaseDePrueba m_base{u"edicion_hoja"_s};
    // The login of every sheet but the administrator's; a member of depto_produccion, the role
    // that owns ed.del_depto.
    QString m_cuenta;
    QString m_admin;
};

// The order counts: kTablas gives tables to depto_produccion and scada_owner, so those roles must
// exist before it runs, and the zones are set before any case computes a local time.
void PruebaEdicionHoja::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_cuenta = empresa.crearCuenta(u"editor"_s, {u"depto_produccion"_s});
    QVERIFY(!m_cuenta.isEmpty());
    m_admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!m_admin.isEmpty());
    QVERIFY(m_base.ejecutar(kTablas));
    // This PC west of Greenwich, with summer time in its past, and the
    // server's sessions far east of it: a typed time must not move between
    // the two. The runner gives other pairs.
    QVERIFY(ZonasPrueba::deLaCorrida(u"America/Mexico_City"_s, u"Asia/Tokyo"_s).aplicar(m_base));
}

void PruebaEdicionHoja::init()
{
    // The skipped hour is the key of the first row of ed.momentos. kDatos empties its tables
    // before filling them, so rows left by a case that failed halfway do not reach the next one.
    QVERIFY(m_base.ejecutar(kDatos.arg(horaSaltada())));
}

// A sheet not opened yet, for the cases that must set something on it before abrir(). An empty
// `clave` means the password shared by the test roles.
std::unique_ptr<ModeloHoja> PruebaEdicionHoja::hoja(Gancho gancho, const QString &cuenta, const QString &clave)
{
    // A copy of the base's connection data with another user. The password given to the
    // constructor is empty, so the sheet gets it from the hooks below.
    ConexionBd conexion = m_base.conexion();
    conexion.usuario = cuenta;
    auto h = std::make_unique<ModeloHoja>(conexion, QString());
    // The hooks capture their passwords by value: the sheet calls them after this function has
    // returned.
    const QString conexionClave = m_base.claveRoles();
    const QString otraClave = clave.isEmpty() ? conexionClave : clave;
    h->contrasenaLocal = [conexionClave] { return conexionClave; };
    // Ninguno falls through the three branches, which is how agregarColumna has a sheet that
    // cannot change the structure.
    if (gancho == Gancho::Local)
        h->enLocal = true;
    else if (gancho == Gancho::Admin)
        h->contrasenaAdmin = [otraClave] { return otraClave; };
    else if (gancho == Gancho::Departamento)
        h->contrasenaDepartamento = [otraClave] { return otraClave; };
    return h;
}

// Opens the table and waits for its first read. Null when that fails, with the sheet's words in
// the log, so a caller has to check the pointer before using it.
std::unique_ptr<ModeloHoja> PruebaEdicionHoja::abrir(const QString &tabla, Gancho gancho)
{
    // Only the Admin hook signs in as the administrator; Local and Ninguno use the department's
    // account too, so that those cases differ in the hook alone.
    auto h = hoja(gancho, gancho == Gancho::Admin ? m_admin : m_cuenta);
    if (!abrirYEsperar(h, tabla)) {
        qWarning().noquote() << tabla << h->mensaje();
        return nullptr;
    }
    return h;
}

// One value read as the superuser, on a connection apart from the sheet's: neither the grants nor
// what the sheet still holds in memory can change the answer. A failed query is logged and left
// for the caller's comparison to report.
QVariant PruebaEdicionHoja::valor(const QString &sql)
{
    const auto r = BaseEmpresa::consultar(m_base.superusuario(), sql);
    if (!r.ok)
        qWarning().noquote() << sql << "falló:" << r.mensaje;
    return r.valor;
}

// The whole table as one text, to tell whether a save left it as it was.
QString PruebaEdicionHoja::volcado(const QString &tabla)
{
    // Rows are written as PostgreSQL writes a record: (1,uno), with quotes where a text has a
    // space, as in (3,"otra vez"), and nothing after the comma for NULL, as in (4,). Sorting by
    // that text makes two dumps comparable whatever the physical order, and coalesce gives '' for
    // an empty table instead of NULL.
    return valor(u"SELECT coalesce(string_agg(t::text, ' | ' ORDER BY t::text), '') FROM %1 t"_s.arg(tabla)).toString();
}

// Each text is typed into the first row of ed.tipos, whose values decide `pendiente`: n is 5, x is
// 0.1, b is true and h is 06:00:30. An empty `error` means that the text is accepted, and then
// `esperado` is what the cell must hold.
void PruebaEdicionHoja::fijar_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QVariant>("esperado");
    QTest::addColumn<QString>("error");
    // Pending: not so when the value typed is the value as read, of its type.
    QTest::addColumn<bool>("pendiente");
    // Stands for two things: with an empty error, that the cell becomes NULL; with an error,
    // nothing, since the cell must then keep what it had.
    const QVariant nulo;
    QTest::addRow("entero con espacios") << u"n"_s << u" 42 "_s << QVariant(qlonglong(42)) << QString() << true;
    // The lowest int8 fits and, two rows down, 9223372036854775808 is one above the highest and is
    // refused, not wrapped or turned into a double.
    QTest::addRow("entero negativo de 64 bits") << u"n"_s << u"-9223372036854775808"_s
                                                << QVariant(std::numeric_limits<qlonglong>::min()) << QString() << true;
    QTest::addRow("entero que no cabe") << u"n"_s << u"9223372036854775808"_s << nulo << u"n es un número entero"_s
                                        << true;
    QTest::addRow("entero con decimales") << u"n"_s << u"4.5"_s << nulo
                                          << u"n es un número entero. Escribe un número entero, sin decimales."_s << true;
    // Blanks alone in a number's cell mean NULL, which differs from the 5 there, so the cell is
    // pending.
    QTest::addRow("entero vacío") << u"n"_s << u"  "_s << nulo << QString() << true;
    QTest::addRow("flotante con coma") << u"x"_s << u"4,5"_s << QVariant(4.5) << QString() << true;
    // Numbers are read as every numeric field reads them: digits, one sign,
    // one decimal point or comma and a power of ten as the sheet shows it; a
    // point is always the decimal point; no grouping of thousands.
    QTest::addRow("flotante con exponente") << u"x"_s << u"1e3"_s << QVariant(1000.0) << QString() << true;
    QTest::addRow("flotante como la hoja lo muestra")
        << u"x"_s << u"1.23456789012e+12"_s << QVariant(1234567890120.0) << QString() << true;
    QTest::addRow("flotante con punto y tres ceros") << u"x"_s << u"1.000"_s << QVariant(1.0) << QString() << true;
    QTest::addRow("flotante con punto y tres cifras") << u"x"_s << u"2.125"_s << QVariant(2.125) << QString() << true;
    // One to three digits, a comma and exactly three digits can be read two ways, so the text is
    // refused and the message gives both ways out.
    QTest::addRow("flotante con coma de miles") << u"x"_s << u"1,000"_s << nulo
        << u"x es un número. «1,000» puede leerse como 1000 o como 1.000: escribe 1000 sin la coma, o 1.000 con punto "
           u"decimal."_s
        << true;
    // With a 0 before the comma there is no thousands group to confuse it with, so 0,500 is one
    // half; 4,5 passes for having one digit after the comma.
    QTest::addRow("flotante con coma de decimales") << u"x"_s << u"0,500"_s << QVariant(0.5) << QString() << true;
    QTest::addRow("entero con miles separados") << u"n"_s << u"1 000"_s << nulo
        << u"n es un número entero. Escribe el número sin separadores de miles: 1000"_s << true;
    // The column could store an infinity, yet the word typed is refused as not a number.
    QTest::addRow("flotante infinito") << u"x"_s << u"inf"_s << nulo << u"x es un número"_s << true;
    QTest::addRow("flotante con letras") << u"x"_s << u"cuatro"_s << nulo << u"x es un número"_s << true;
    // The cell already holds true, so the ways to write yes are accepted and leave nothing
    // pending; those for no change it.
    QTest::addRow("SÍ") << u"b"_s << u"SÍ"_s << QVariant(true) << QString() << false;
    QTest::addRow("Si") << u"b"_s << u"Si"_s << QVariant(true) << QString() << false;
    QTest::addRow("true") << u"b"_s << u"TRUE"_s << QVariant(true) << QString() << false;
    QTest::addRow("0") << u"b"_s << u"0"_s << QVariant(false) << QString() << true;
    QTest::addRow("No") << u"b"_s << u"No"_s << QVariant(false) << QString() << true;
    QTest::addRow("quizá") << u"b"_s << u"quizá"_s << nulo << u"b es sí o no"_s << true;
    // The cell shows 06:00 but holds 06:00:30. "6:00" is not the text shown, so it is read as a
    // new time of 06:00:00 and is pending; the full 06:00:30 is the value as read and is not.
    QTest::addRow("hora sin cero") << u"h"_s << u"6:00"_s << QVariant(QTime(6, 0)) << QString() << true;
    QTest::addRow("hora con segundos") << u"h"_s << u"06:00:30"_s << QVariant(QTime(6, 0, 30)) << QString() << false;
    QTest::addRow("hora 25") << u"h"_s << u"25:00"_s << nulo << u"h es una hora, como 06:00"_s << true;
    QTest::addRow("hora con texto") << u"h"_s << u"seis"_s << nulo << u"h es una hora, como 06:00"_s << true;
    // A local time, because what is typed is the PC's wall clock. The space and the T between date
    // and hour give the same instant.
    const QDateTime momento(QDate(2026, 11, 5), QTime(6, 0));
    QTest::addRow("fecha y hora") << u"ts"_s << u"2026-11-05 06:00"_s << QVariant(momento) << QString() << true;
    QTest::addRow("fecha y hora ISO") << u"ts"_s << u"2026-11-05T06:00"_s << QVariant(momento) << QString() << true;
    QTest::addRow("fecha sin hora") << u"ts"_s << u"mañana"_s << nulo
                                    << u"ts es una fecha y hora, como 2026-11-05 06:00"_s << true;
    QTest::addRow("foto escrita") << u"foto"_s << u"foto.png"_s << nulo << u"Para foto elige un archivo de foto"_s
                                  << true;
    // Emptying is the one thing that can be typed into a photo's cell.
    QTest::addRow("foto vaciada") << u"foto"_s << u""_s << nulo << QString() << true;
    QTest::addRow("texto recortado") << u"t"_s << u"  hola  "_s << QVariant(u"hola"_s) << QString() << true;
    QTest::addRow("json") << u"j"_s << u"{}"_s << nulo << u"La columna j no se puede editar aquí"_s << true;
    QTest::addRow("generada") << u"g"_s << u"3"_s << nulo << u"La columna g no se puede editar aquí"_s << true;
}

// Types one text and checks everything fijar() promises: its return value, the cell, the message,
// the signals and the pending marks.
void PruebaEdicionHoja::fijar()
{
    QFETCH(QString, columna);
    QFETCH(QString, texto);
    QFETCH(QVariant, esperado);
    QFETCH(QString, error);
    QFETCH(bool, pendiente);
    auto h = abrir(u"ed.tipos"_s);
    QVERIFY(h);
    // Checks the model's consistency at every signal it sends from here on, and fails the case by
    // itself.
    QAbstractItemModelTester tester(h.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int c = indiceDe(*h, columna);
    QVERIFY(c >= 0);
    const QVariant antes = h->index(0, c).data(ModeloHoja::RolValor);
    // The spies start once the sheet is open, so the signals of the loading are not counted.
    QSignalSpy cambios(h.get(), &ModeloHoja::cambiosChanged);
    QSignalSpy datos(h.get(), &QAbstractItemModel::dataChanged);

    QCOMPARE(h->fijar(0, c, texto), error.isEmpty());
    const QVariant ahora = h->index(0, c).data(ModeloHoja::RolValor);
    if (error.isEmpty()) {
        // Nulls are compared apart from values: a NULL in the cell may carry its column's type
        // while `esperado` has none, and those two would not compare equal.
        QCOMPARE(ahora.isNull(), esperado.isNull());
        if (!esperado.isNull()) {
            // QVariant compares numbers across types, so an int 42 would pass for the qlonglong
            // expected unless the type is compared as well.
            QCOMPARE(ahora.metaType(), esperado.metaType());
            QCOMPARE(ahora, esperado);
        }
        QVERIFY(h->mensaje().isEmpty());
        // One signal of each kind for one edit, also where the edit leaves nothing pending. The
        // change is announced for the whole row, from its first column to its last.
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(datos.count(), 1);
        QCOMPARE(datos.first().at(0).toModelIndex(), h->index(0, 0));
        QCOMPARE(datos.first().at(1).toModelIndex(), h->index(0, h->columnCount() - 1));
        QCOMPARE(h->index(0, c).data(ModeloHoja::RolPendiente).toBool(), pendiente);
        // This is the sheet's first edit, so the sheet has changes exactly when this cell is
        // pending.
        QCOMPARE(h->hayCambios(), pendiente);
    } else {
        // A refused text leaves the old value, sends no cambiosChanged and counts as no change;
        // the message is its one trace.
        QCOMPARE(h->mensaje(), error);
        QVERIFY(h->mensajeEsError());
        QCOMPARE(ahora, antes);
        QCOMPARE(cambios.count(), 0);
        QVERIFY(!h->hayCambios());
    }
}

void PruebaEdicionHoja::fijarFueraDeLugar()
{
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    // ed.padre has three rows and two columns, so row 3 and column 2 are each one past the end. An
    // index outside the sheet is refused in silence, as the empty message below shows.
    QVERIFY(!h->fijar(3, 1, u"x"_s));
    QVERIFY(!h->fijar(0, 2, u"x"_s));
    QVERIFY(!h->fijar(-1, 0, u"x"_s));
    QVERIFY(h->mensaje().isEmpty());

    // The reason is set before the sheet opens, so hoja() is used here and not abrir().
    auto lectura = hoja(Gancho::Departamento, m_cuenta);
    lectura->bloqueoEscritura = u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
    QVERIFY(abrirYEsperar(lectura, u"ed.padre"_s));
    QVERIFY(!lectura->fijar(0, 1, u"x"_s));
    QCOMPARE(lectura->mensaje(), lectura->bloqueoEscritura);
    QVERIFY(lectura->mensajeEsError());
    // A save refused by the reason says it; one without work says nothing.
    QVERIFY(!guardarYEsperar(lectura));
    // The table has no rows, so cell 0, 0 is outside the sheet as well; that the read-only words
    // appear shows that this is looked at before the index. With nothing to write, the save still
    // succeeds.
    auto sinInsert = abrir(u"ed.del_dueno"_s);
    QVERIFY(sinInsert && sinInsert->soloLectura());
    QVERIFY(!sinInsert->fijar(0, 0, u"1"_s));
    QCOMPARE(sinInsert->mensaje(), u"ed.del_dueno es de solo lectura"_s);
    QVERIFY(guardarYEsperar(sinInsert));
}

// Only what differs from the value as read stays pending, type included.
void PruebaEdicionHoja::seguimiento()
{
    auto h = abrir(u"ed.tipos"_s);
    QVERIFY(h);
    const int t = indiceDe(*h, u"t"_s);
    const int m = indiceDe(*h, u"m"_s);
    const int x = indiceDe(*h, u"x"_s);
    // Typing back the stored text, with its tab, withdraws the edit: the comparison is with the
    // value as read, not with the last one typed.
    QVERIFY(h->fijar(0, t, u"otro"_s));
    QVERIFY(h->hayCambios());
    QVERIFY(h->fijar(0, t, u"al\tfa"_s));
    QVERIFY(!h->index(0, t).data(ModeloHoja::RolPendiente).toBool());
    QVERIFY(!h->hayCambios());

    // 7 typed over the 7 the cell shows is the value as read, untouched.
    QVERIFY(h->fijar(0, m, u"7"_s));
    QVERIFY(!h->hayCambios());
    // The one value this save really changes. The blank entry below is pending too and writes NULL
    // over NULL.
    QVERIFY(h->fijar(0, m, u"8"_s));
    // An empty entry over a NULL is the text the cell shows: the cell stays
    // as read. A blank one over a NULL read with its column's type is not.
    QVERIFY(h->fijar(1, x, QString()));
    QVERIFY(!h->index(1, x).data(ModeloHoja::RolPendiente).toBool());
    QVERIFY(h->fijar(1, x, u"  "_s));
    QVERIFY(h->index(1, x).data(ModeloHoja::RolPendiente).toBool());
    QVERIFY(guardarYEsperar(h));
    QCOMPARE(valor(u"SELECT m FROM ed.tipos WHERE id = 1"_s).toInt(), 8);
    QVERIFY(valor(u"SELECT x IS NULL FROM ed.tipos WHERE id = 2"_s).toBool());
}

// textoCelda needs just the column's type and the value, so this case uses no sheet and no base.
// It fixes what the others take as the text shown: seconds are cut from a time, a JSON value shows
// as a mark and a NULL as nothing.
void PruebaEdicionHoja::textos()
{
    ColumnaHoja c;
    c.tipo = u"flotante"_s;
    QCOMPARE(ModeloHoja::textoCelda(c, 0.1), u"0.1"_s);
    // A double shows up to 12 significant digits; this one has 10, so it appears whole and without
    // an exponent.
    QCOMPARE(ModeloHoja::textoCelda(c, 1234567.125), u"1234567.125"_s);
    c.tipo = u"hora"_s;
    QCOMPARE(ModeloHoja::textoCelda(c, QTime(6, 0, 30)), u"06:00"_s);
    c.tipo = u"json"_s;
    QCOMPARE(ModeloHoja::textoCelda(c, u"{}"_s), u"{…}"_s);
    c.tipo = u"sino"_s;
    QCOMPARE(ModeloHoja::textoCelda(c, false), u"No"_s);
    c.tipo = u"entero"_s;
    QCOMPARE(ModeloHoja::textoCelda(c, QVariant(QMetaType::fromType<int>())), QString());
}

void PruebaEdicionHoja::renglones()
{
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    QAbstractItemModelTester tester(h.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    h->agregarRenglon();
    // rowCount() counts the new row at once, while total() stays at the three rows of the table.
    // The new row is pending before anything is typed in it.
    QCOMPARE(h->rowCount(), 4);
    QCOMPARE(h->total(), 3);
    QVERIFY(h->hayCambios());
    QVERIFY(h->index(3, 0).data(ModeloHoja::RolPendiente).toBool());
    // A new row removed leaves nothing behind.
    h->quitarRenglon(3);
    QCOMPARE(h->rowCount(), 3);
    QVERIFY(!h->hayCambios());
    // An index past the end is ignored.
    h->quitarRenglon(7);
    QCOMPARE(h->rowCount(), 3);

    // A row removed is deleted by its key as read, even with its key edited.
    QVERIFY(h->fijar(2, 0, u"30"_s));
    // The row was read as 3 and its key now says 30. The DELETE has to use 3: with 30 it would
    // find no row, and tres would still be in the table.
    h->quitarRenglon(2);
    QVERIFY(h->hayCambios());
    QVERIFY(guardarYEsperar(h));
    QCOMPARE(volcado(u"ed.padre"_s), u"(1,uno) | (2,dos)"_s);

    // A new row never edited takes every default.
    auto serie = abrir(u"ed.serie"_s);
    QVERIFY(serie);
    // The row has no values at all, so both columns come from the server: id from the sequence
    // that kDatos restarts, nota from its default.
    serie->agregarRenglon();
    QVERIFY(guardarYEsperar(serie));
    QCOMPARE(volcado(u"ed.serie"_s), u"(1,nueva)"_s);
    // After the save the sheet holds the row with the key that the server gave it, so it can be
    // edited or removed like any other.
    QCOMPARE(serie->rowCount(), 1);
    QCOMPARE(serie->index(0, 0).data(ModeloHoja::RolValor).toInt(), 1);
}

// Deletions go first: a key removed and added again in one save is a
// replacement, not a duplicate.
void PruebaEdicionHoja::ordenDelGuardado()
{
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    QSignalSpy guardado(h.get(), &ModeloHoja::guardado);
    // Row 2 is id 3. Once it is gone, the new row takes index 2, which is where the next lines
    // write. An INSERT sent before the DELETE would meet the old 3 and fail with 23505.
    h->quitarRenglon(2);
    h->agregarRenglon();
    QVERIFY(h->fijar(2, 0, u"3"_s));
    QVERIFY(h->fijar(2, 1, u"otra vez"_s));
    QVERIFY(h->fijar(1, 1, u"DOS"_s));
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(h->mensaje(), u"Guardado"_s);
    QVERIFY(!h->mensajeEsError());
    // Sent once for the save, with the table's name, however many statements the save ran.
    QCOMPARE(guardado.count(), 1);
    QCOMPARE(guardado.first().first().toString(), u"ed.padre"_s);
    QCOMPARE(volcado(u"ed.padre"_s), u"(1,uno) | (2,DOS) | (3,\"otra vez\")"_s);
    QVERIFY(!h->hayCambios());
    QCOMPARE(h->rowCount(), 3);

    // Nothing pending: true, without a word.
    QVERIFY(guardarYEsperar(h));
    // A save without work does not announce itself as one.
    QCOMPARE(guardado.count(), 1);
}

// Thousands of pasted rows written while another session holds the table:
// the save waits on its own thread, the event loop keeps turning, the sheet
// takes no edit meanwhile, and the rows are in once the table is free.
void PruebaEdicionHoja::guardarSinDetenerLaVentana()
{
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    QStringList lineas;
    for (int i = 100; i < 3100; ++i)
        lineas.append(u"%1\tpegado %1"_s.arg(i));
    QCOMPARE(h->pegarTexto(3, 0, lineas.join(u'\n')).value(u"renglonesNuevos"_s).toInt(), 3000);

    // Shared with the other thread: `tomada` tells that it got as far as it will, `soltar` tells
    // it to let go.
    std::atomic<bool> tomada = false;
    std::atomic<bool> soltar = false;
    const ConexionBd servidor = m_base.conexion();
    const QString clave = m_base.claveSuperusuario();
    // The other session opens its connection inside its own thread, since Qt lets a connection be
    // used just in the thread that made it.
    QThread *otro = QThread::create([&] {
        const QString nombre = u"bloqueo_"_s + QUuid::createUuid().toString(QUuid::Id128);
        {
            if (servidor.abrir(nombre, nullptr, clave)) {
                QSqlDatabase db = QSqlDatabase::database(nombre, false);
                db.transaction();
                // The strongest table lock conflicts with every other one, plain reads included,
                // and is held until the commit.
                QSqlQuery(db).exec(u"LOCK TABLE ed.padre IN ACCESS EXCLUSIVE MODE"_s);
                tomada = true;
                // Let go in the end even untold: a save that held up the
                // window would wait here for ever, and the test with it.
                QElapsedTimer tenida;
                tenida.start();
                while (!soltar && !tenida.hasExpired(15000))
                    QThread::msleep(5);
                db.commit();
                db.close();
            }
            // Also set when the connection did not open, so that the main thread does not wait for
            // it in vain; the case then fails where it looks for a waiting save.
            tomada = true;
        }
        // The handle and the query are out of scope by now; removing a connection that is still in
        // use is an error in Qt.
        QSqlDatabase::removeDatabase(nombre);
    });
    otro->start();
    // A failed QVERIFY returns at once. Without this guard the other thread would go on using
    // local variables that no longer exist, and would keep the table locked.
    const auto esperarOtro = qScopeGuard([&] {
        soltar = true;
        otro->wait();
        delete otro;
    });
    QTRY_VERIFY(tomada);

    QSignalSpy fin(h.get(), &ModeloHoja::guardarTerminado);
    QSignalSpy ocupada(h.get(), &ModeloHoja::guardandoChanged);
    // guardar() returns true once the save is on its way, not once it is done; guardando() is
    // already true by then and has been announced once.
    QVERIFY(h->guardar());
    QVERIFY(h->guardando());
    QCOMPARE(ocupada.count(), 1);
    // The save is seen waiting for the table on the server while this
    // thread turns its event loop.
    QTRY_VERIFY(valor(kEsperandoPadre).toInt() > 0);
    // The query behind kEsperandoPadre reads pg_locks and not the table, so the lock does not hold
    // it up.
    QVERIFY(h->guardando());
    QCOMPARE(fin.count(), 0);
    QVERIFY(!h->fijar(0, 1, u"otro"_s));
    QCOMPARE(h->mensaje(), u"Espera a que termine de guardar"_s);
    // Undoing is refused as well: the pending rows are the ones the thread is writing.
    h->deshacer();
    QVERIFY(h->hayCambios());

    soltar = true;
    QVERIFY(fin.wait(60000));
    QVERIFY(fin.constFirst().constFirst().toBool());
    QVERIFY(!h->guardando());
    QCOMPARE(h->mensaje(), u"Guardado"_s);
    QVERIFY(!h->hayCambios());
    QCOMPARE(valor(u"SELECT count(*) FROM ed.padre"_s).toInt(), 3003);
}

// A department's session holds the table while the administrator opens it,
// filters, reloads and saves: each is seen waiting on the server while this
// thread turns, ends by its own bound (never by the lock's cancel) with the
// busy-table words, and loses nothing typed; the sheets then go at once.
void PruebaEdicionHoja::tablaRetenidaMientrasTrabaja()
{
    auto h = abrir(u"ed.padre"_s, Gancho::Admin);
    QVERIFY(h);
    // Opened before the table is taken, since from then on a read fails; this sheet shows what
    // happens to one that already has its rows.
    auto otra = abrir(u"ed.padre"_s, Gancho::Admin);
    QVERIFY(otra);
    QVERIFY(h->fijar(0, 1, u"cambiado"_s));
    // Taken before the lock as well: volcado() reads the table and would have to wait.
    const QString antes = volcado(u"ed.padre"_s);
    // A wait can end in two ways in PostgreSQL: 55P03 when the lock is not given in time, 57014
    // when the statement is cancelled. Which one comes first depends on the bounds, so either text
    // is right.
    const auto ocupada = [](const QString &texto) {
        return texto.contains(textoEspera(u"55P03"_s)) || texto.contains(textoEspera(u"57014"_s));
    };
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"ed.padre"_s, 3 * kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());

    auto nueva = hoja(Gancho::Admin, m_admin);
    QSignalSpy abierta(nueva.get(), &ModeloHoja::lecturaTerminada);
    // True means that the opening began. Its failure comes later, through the signal.
    QVERIFY(nueva->abrir(u"ed.padre"_s));
    QTRY_VERIFY(valor(kEsperandoPadre).toInt() > 0);
    QVERIFY(!esperarLectura(abierta));
    QVERIFY2(ocupada(nueva->mensaje()), qPrintable(nueva->mensaje()));

    QSignalSpy filtrada(otra.get(), &ModeloHoja::lecturaTerminada);
    // The filter is accepted and its read fails, so the filter is taken back: filtros() is empty
    // and the three rows from before stay on the sheet.
    QVERIFY(otra->fijarFiltro(0, u"mayor"_s, {1}));
    QTRY_VERIFY(valor(kEsperandoPadre).toInt() > 0);
    QVERIFY(!esperarLectura(filtrada));
    QVERIFY2(ocupada(otra->mensaje()), qPrintable(otra->mensaje()));
    QVERIFY(otra->filtros().isEmpty());
    QCOMPARE(otra->rowCount(), 3);
    QVERIFY(!recargarYEsperar(otra));
    QVERIFY2(ocupada(otra->mensaje()), qPrintable(otra->mensaje()));

    QSignalSpy guardada(h.get(), &ModeloHoja::guardarTerminado);
    QVERIFY(h->guardar());
    QTRY_VERIFY(valor(kEsperandoPadre).toInt() > 0);
    // The save ends by itself while the lock is still held, reports failure and keeps the edit, so
    // that it could be tried again.
    QVERIFY(guardada.wait(60000));
    QVERIFY(!guardada.constFirst().constFirst().toBool());
    QVERIFY2(ocupada(h->mensaje()), qPrintable(h->mensaje()));
    QVERIFY(h->hayCambios());
    QCOMPARE(h->index(0, 1).data().toString(), u"cambiado"_s);

    // Leaving, as a logout does: nothing waits for the table.
    h.reset();
    otra.reset();
    nueva.reset();
    // Asked after the three sheets are destroyed and before the lock is released: had one of them
    // waited for the table, the lock would have had to cancel it.
    QVERIFY(!candado.cancelo());
    // The dump below needs the table free.
    candado.soltar();
    QCOMPARE(volcado(u"ed.padre"_s), antes);
}

void PruebaEdicionHoja::deshacer()
{
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    // One of each kind of pending work: an edit, a removal and a new row.
    QVERIFY(h->fijar(0, 1, u"cambiado"_s));
    h->quitarRenglon(1);
    h->agregarRenglon();
    QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);
    // Undoing reads the table again, so the rows are back when that read ends and not when the
    // call returns.
    h->deshacer();
    QVERIFY(esperarLectura(fin));
    QVERIFY(!h->hayCambios());
    QCOMPARE(h->rowCount(), 3);
    QCOMPARE(h->index(0, 1).data().toString(), u"uno"_s);
}

// This PC is in Mexico City (the test's TZ) and the server's sessions in UTC:
// what is typed is the PC's wall-clock time, for a column with zone the
// instant of it. Read back with plain SQL, which no zone of the PC touches.
void PruebaEdicionHoja::zonas_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("guardado");  // sin::text, or con in UTC
    QTest::addColumn<QString>("mostrado");
    QTest::addRow("sin zona") << u"sin"_s << u"2026-03-02 07:00"_s << u"2026-03-02 07:00:00"_s
                              << u"2026-03-02 07:00"_s;
    // The instant is computed with the PC's zone: in Mexico City 07:00 is stored as 13:00 UTC, and
    // shown again as 07:00.
    QTest::addRow("con zona") << u"con"_s << u"2026-03-02 07:00"_s << enUtc(u"2026-03-02 07:00"_s)
                              << u"2026-03-02 07:00"_s;
    // The seconds are stored although the cell leaves them out, which makes the last step of
    // zonas() mean something: typing 07:00 over it must not turn 07:00:45 into 07:00:00.
    QTest::addRow("sin zona, ISO con segundos") << u"sin"_s << u"2026-03-02T07:00:45"_s << u"2026-03-02 07:00:45"_s
                                                << u"2026-03-02 07:00"_s;
    // A date under summer time, where the offset is not the winter one: the same zone gives -5 h
    // here and -6 h in March.
    QTest::addRow("sin zona, verano") << u"sin"_s << u"2022-07-03 10:00"_s << u"2022-07-03 10:00:00"_s
                                      << u"2022-07-03 10:00"_s;
    QTest::addRow("con zona, verano") << u"con"_s << u"2022-07-03 10:00"_s << enUtc(u"2022-07-03 10:00"_s)
                                      << u"2022-07-03 10:00"_s;
    // A column without zone must keep the hour as typed. Passed through a local QDateTime it would
    // be moved out of the gap, since the PC's clock has no such hour.
    const QString saltada = horaSaltada();
    QTest::addRow("sin zona, hora que el reloj de la PC salta")
        << u"sin"_s << saltada << saltada + u":00"_s << saltada;
    // A written offset wins over the PC's zone: 07:00Z is stored as 07:00 UTC and shows as 01:00
    // in Mexico City. With -03:30 the stored hour is 07:00 + 3:30 = 10:30 UTC.
    QTest::addRow("con zona y desfase escrito") << u"con"_s << u"2026-03-02T07:00Z"_s << u"2026-03-02 07:00:00"_s
                                                << enLocal(u"2026-03-02 07:00:00.000"_s);
    QTest::addRow("con zona y desfase de media hora")
        << u"con"_s << u"2026-03-02T07:00-03:30"_s << u"2026-03-02 10:30:00"_s
        << enLocal(u"2026-03-02 10:30:00.000"_s);
}

void PruebaEdicionHoja::zonas()
{
    QFETCH(QString, columna);
    QFETCH(QString, texto);
    QFETCH(QString, guardado);
    QFETCH(QString, mostrado);
    auto h = abrir(u"ed.zonas"_s);
    QVERIFY(h);
    const int c = indiceDe(*h, columna);
    QVERIFY2(h->fijar(0, c, texto), qPrintable(h->mensaje()));
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    // A timestamptz cast to text would come in the session's zone; AT TIME ZONE 'UTC' makes the
    // answer the same whatever that zone is.
    const QString leido = columna == u"sin"
                              ? valor(u"SELECT sin::text FROM ed.zonas WHERE id = 1"_s).toString()
                              : valor(u"SELECT (con AT TIME ZONE 'UTC')::text FROM ed.zonas WHERE id = 1"_s).toString();
    QCOMPARE(leido, guardado);
    // What the sheet shows after the save, in the PC's time again.
    QCOMPARE(h->index(0, c).data().toString(), mostrado);
    // Return on the text read back changes nothing.
    QVERIFY(h->fijar(0, c, mostrado));
    QVERIFY(!h->hayCambios());
}

// A key without zone names its row by its wall-clock time, also one that the
// PC's own clock skips.
void PruebaEdicionHoja::llaveSinZona()
{
    // The rows come in the order of the key, so the skipped hour of 2022 is row 0 and the one of
    // March 2026 is row 1.
    auto h = abrir(u"ed.momentos"_s);
    QVERIFY(h);
    QCOMPARE(h->rowCount(), 2);
    const QString saltada = horaSaltada();
    QCOMPARE(h->index(0, 0).data().toString(), saltada);
    // One row is updated by its key and the other deleted by its own. A key moved by an hour would
    // match no row, and the save would report the row as gone.
    QVERIFY(h->fijar(0, 1, u"cambiada"_s));
    h->quitarRenglon(1);
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(volcado(u"ed.momentos"_s), u"(\"%1:00\",cambiada)"_s.arg(saltada));
}

// Return on a cell whose text was not changed keeps the value behind it,
// whatever the text leaves out; a save of another edit writes nothing else.
void PruebaEdicionHoja::sinCambio_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("sql");  // the stored value as text
    QTest::addColumn<QString>("esperado");
    // In each of these types but the last two the text shown is poorer than the value: the time
    // shows 06:00, the double 3.14159265359, the numeric 1.23456789012e+12. Reading that text back
    // as new input would store the poorer value.
    QTest::addRow("hora con segundos") << u"h"_s << u"h::text"_s << u"06:00:30"_s;
    QTest::addRow("doble") << u"x"_s << u"x::text"_s << u"3.14159265358979"_s;
    QTest::addRow("numérico") << u"d"_s << u"d::text"_s << u"1234567890123.456789"_s;
    QTest::addRow("sin zona con segundos") << u"sin"_s << u"sin::text"_s << u"2026-03-02 07:00:45.5"_s;
    QTest::addRow("con zona con segundos")
        << u"con"_s << u"(con AT TIME ZONE 'UTC')::text"_s << u"2026-03-02 13:00:45.25"_s;
    QTest::addRow("entero de 32 bits") << u"n"_s << u"n::text"_s << u"7"_s;
    QTest::addRow("sí o no") << u"b"_s << u"b::text"_s << u"true"_s;
}

void PruebaEdicionHoja::sinCambio()
{
    QFETCH(QString, columna);
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    auto h = abrir(u"ed.exactos"_s);
    QVERIFY(h);
    const int c = indiceDe(*h, columna);
    const QVariant antes = h->index(0, c).data(ModeloHoja::RolValor);
    // The text exactly as the cell shows it, which is what an editor opened and closed without
    // typing gives back.
    const QString texto = h->index(0, c).data().toString();
    QVERIFY(h->fijar(0, c, texto));
    QCOMPARE(h->index(0, c).data(ModeloHoja::RolValor), antes);
    QVERIFY(!h->index(0, c).data(ModeloHoja::RolPendiente).toBool());
    QVERIFY(!h->hayCambios());
    // The same with spaces around, as a pasted cell may bring.
    QVERIFY(h->fijar(0, c, u" "_s + texto + u" "_s));
    QVERIFY(!h->hayCambios());
    // Another column makes the save do real work; the case's own column must come out of it digit
    // for digit.
    QVERIFY(h->fijar(0, indiceDe(*h, u"nota"_s), u"b"_s));
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(valor(u"SELECT %1 FROM ed.exactos WHERE id = 1"_s.arg(sql)).toString(), esperado);
}

// A range copied and pasted back as it was leaves every cell as it is.
void PruebaEdicionHoja::pegarLoCopiado()
{
    // Copying needs the permission to export, so the administrator opens the sheet.
    auto h = abrir(u"ed.exactos"_s, Gancho::Admin);
    QVERIFY(h);
    const QString antes = volcado(u"ed.exactos"_s);
    const int ultima = h->columnCount() - 1;
    // From column 1, so the key is left out. The cells pasted are then columns 1 to `ultima`,
    // which is `ultima` cells; unchanged ones count as pasted.
    const QString texto = h->copiarRango(0, 1, 0, ultima);
    QVERIFY(!texto.isEmpty());
    const QVariantMap r = h->pegarTexto(0, 1, texto);
    QCOMPARE(r.value(u"celdas"_s).toInt(), ultima);
    QVERIFY(!h->hayCambios());
    QVERIFY(guardarYEsperar(h));
    QCOMPARE(volcado(u"ed.exactos"_s), antes);
}

// A typed numeric reaches the server as the decimal typed, digit for digit.
void PruebaEdicionHoja::numericoExacto()
{
    auto h = abrir(u"ed.exactos"_s);
    QVERIFY(h);
    const int d = indiceDe(*h, u"d"_s);
    // 23 digits, more than a double can keep (about 17), so the value has to travel as text to
    // arrive whole.
    QVERIFY(h->fijar(0, d, u"98765432109876.123456789"_s));
    QVERIFY(h->hayCambios());
    h->agregarRenglon();
    QVERIFY(h->fijar(1, 0, u"2"_s));
    // The refused text leaves the cell of the new row empty, and the next one, 0,1, is accepted
    // and stored as 0.1.
    QVERIFY(!h->fijar(1, d, u"1,000"_s));
    QCOMPARE(h->mensaje(), u"d es un número. «1,000» puede leerse como 1000 o como 1.000: escribe 1000 sin la coma, o "
                           u"1.000 con punto decimal."_s);
    QVERIFY(h->fijar(1, d, u"0,1"_s));
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(valor(u"SELECT string_agg(d::text, ' ' ORDER BY id) FROM ed.exactos"_s).toString(),
             u"98765432109876.123456789 0.1"_s);
    // Shown as any number, with 12 significant digits.
    QCOMPARE(h->index(0, d).data().toString(), u"9.87654321099e+13"_s);
}

// Every value of every type survives the sheet: shown, copied, pasted back
// where it was and saved with an edit of another column, the table holds
// what it held, cell by cell, NULL, '', blanks, tabs, line feeds, a 40 000
// character text and photos included.
void PruebaEdicionHoja::conservaCadaTipo()
{
    // Every column but nota, which is the one edited below.
    const QString columnas = u"id, t, vc, bp, n2, n4, n8, f4, f8, num, b, ts, tsn, h, htz, d, foto, j, iv, o"_s;
    const QString celdas = u"SELECT id, ARRAY[%1]::text[] FROM ed.cada_tipo ORDER BY id"_s;
    QStringList partes = columnas.split(u", "_s);
    // quote_nullable keeps NULL and the empty text apart: the first becomes the word NULL, the
    // second a pair of quotes. A plain cast would leave the difference to the array's own
    // notation.
    for (QString &c : partes)
        c = u"quote_nullable(%1::text)"_s.arg(c);
    // Reads the rows as the server writes them, without the sheet's types in between, so that a
    // change the sheet cannot show is still seen.
    const auto leer = [&] {
        QStringList filas;
        QSqlQuery q(m_base.superusuario());
        if (!q.exec(celdas.arg(partes.join(u", "_s))))
            qWarning().noquote() << q.lastError().text();
        while (q.next())
            filas.append(q.value(0).toString() + u' ' + q.value(1).toString());
        return filas;
    };
    const QStringList antes = leer();
    QCOMPARE(antes.size(), 7);

    auto h = abrir(u"ed.cada_tipo"_s, Gancho::Admin);
    QVERIFY(h);
    const int ultima = h->columnCount() - 1;
    const int filas = h->rowCount();
    // The whole sheet, key included, is copied and then pasted onto itself.
    const QString texto = h->copiarRango(0, 0, filas - 1, ultima);
    QVERIFY(!texto.isEmpty());
    // From column 2, past id and nota, because nota will be different when this text is compared
    // at the end.
    const QString copia = h->copiarRango(0, 2, filas - 1, ultima);
    const QVariantMap r = h->pegarTexto(0, 0, texto);
    QCOMPARE(r.value(u"errores"_s).toStringList(), QStringList());
    // 7 rows of 21 columns are 147 cells. The JSON and photo cells are among them: their shown
    // text put back where it was is taken as no change and not as an error.
    QCOMPARE(r.value(u"celdas"_s).toInt(), filas * (ultima + 1));
    QCOMPARE(r.value(u"renglonesNuevos"_s).toInt(), 0);
    // The pending cells are collected by row and column name, so that a failure names them.
    QStringList pendientes;
    for (int i = 0; i < filas; ++i) {
        for (int c = 0; c <= ultima; ++c) {
            if (h->index(i, c).data(ModeloHoja::RolPendiente).toBool())
                pendientes.append(u"%1 %2"_s.arg(i + 1).arg(h->columnasHoja().at(c).nombre));
        }
    }
    QCOMPARE(pendientes.join(u", "_s), QString());
    const int nota = indiceDe(*h, u"nota"_s);
    for (int i = 0; i < filas; ++i)
        QVERIFY2(h->fijar(i, nota, u"editada"_s), qPrintable(h->mensaje()));
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    // Had a cell been written from its shown text, the difference would be here: 23:59:59.9996 as
    // 23:59, or 9007199254740993 one off.
    QCOMPARE(leer(), antes);
    QCOMPARE(valor(u"SELECT string_agg(DISTINCT nota, ',') FROM ed.cada_tipo"_s).toString(), u"editada"_s);
    // Read again, the sheet shows what it showed.
    QCOMPARE(h->copiarRango(0, 2, filas - 1, ultima), copia);
}

// What a QDateTime, a QTime or a double cannot hold shows as the server
// writes it, a time with zone shows its offset, and no time shows a later
// minute than the one stored.
void PruebaEdicionHoja::textosQueElDriverPierde_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("columna");
    // The rows left empty are those with a zone whose text depends on the session's zone, so the
    // server is asked for it in the test itself.
    QTest::addColumn<QString>("mostrado");  // empty: the column's text as the server gives it
    QTest::addRow("infinito con zona") << 2 << u"ts"_s << u"infinity"_s;
    QTest::addRow("menos infinito con zona") << 3 << u"ts"_s << u"-infinity"_s;
    QTest::addRow("infinito sin zona") << 2 << u"tsn"_s << u"infinity"_s;
    QTest::addRow("antes de Cristo con zona") << 4 << u"ts"_s << QString();
    QTest::addRow("antes de Cristo sin zona") << 4 << u"tsn"_s << u"0044-03-15 12:00:00 BC"_s;
    QTest::addRow("año 12345 con zona") << 5 << u"ts"_s << QString();
    QTest::addRow("año 12345 sin zona") << 5 << u"tsn"_s << u"12345-01-01 00:00:00"_s;
    // 59.9996 s rounded to milliseconds is 60.000, which is midnight of the next year. The text
    // has to come from the time cut to .999.
    QTest::addRow("fin de año con zona, sin pasar al siguiente")
        << 6 << u"ts"_s << enLocal(u"2025-12-31 23:59:59.999"_s);
    QTest::addRow("fin de año sin zona, sin pasar al siguiente") << 6 << u"tsn"_s << u"2025-12-31 23:59"_s;
    QTest::addRow("microsegundos con zona") << 7 << u"ts"_s << enLocal(u"2026-03-02 13:00:45.123"_s);
    QTest::addRow("microsegundos sin zona") << 7 << u"tsn"_s << u"2026-03-02 07:00"_s;
    // PostgreSQL accepts 24:00 as the end of a day; a QTime ends at 23:59:59.999 and has no value
    // for it.
    QTest::addRow("24:00") << 2 << u"h"_s << u"24:00"_s;
    QTest::addRow("hora sin pasar al minuto siguiente") << 3 << u"h"_s << u"23:59"_s;
    QTest::addRow("hora con microsegundos") << 4 << u"h"_s << u"06:00"_s;
    // The offset is written as the server does it: hours alone when it is whole, as in +02, and
    // with minutes when it is not, as in +05:30.
    QTest::addRow("hora con zona") << 2 << u"htz"_s << u"10:00+02"_s;
    QTest::addRow("hora con zona, sin pasar al minuto siguiente") << 3 << u"htz"_s << u"23:59-05"_s;
    QTest::addRow("hora con zona de media hora") << 4 << u"htz"_s << u"10:00+05:30"_s;
    QTest::addRow("hora con zona de media hora al oeste") << 5 << u"htz"_s << u"00:00-03:30"_s;
    QTest::addRow("hora con zona y fracción") << 6 << u"htz"_s << u"12:00+00"_s;
    QTest::addRow("fecha antes de Cristo") << 4 << u"d"_s << u"0044-03-15 BC"_s;
    QTest::addRow("fecha infinita") << 2 << u"d"_s << u"infinity"_s;
    // 400 nines are far above the largest double, about 1.8e308, which would make them an
    // infinity.
    QTest::addRow("numérico de 400 cifras") << 2 << u"num"_s << QString(400, u'9');
    QTest::addRow("numérico NaN") << 3 << u"num"_s << u"NaN"_s;
    QTest::addRow("numérico infinito") << 4 << u"num"_s << u"Infinity"_s;
    QTest::addRow("numérico menos infinito") << 5 << u"num"_s << u"-Infinity"_s;
    QTest::addRow("numérico ordinario") << 6 << u"num"_s << u"1.23456789012e+12"_s;
    // This is 1e-400, below the smallest double, which would show it as 0.
    QTest::addRow("numérico más chico que un doble") << 7 << u"num"_s << u"0."_s + QString(399, u'0') + u'1';
    QTest::addRow("doble infinito") << 2 << u"f8"_s << u"Infinity"_s;
    QTest::addRow("doble NaN") << 3 << u"f8"_s << u"NaN"_s;
    // 4294967295 is 2^32 - 1, and would be -1 in a signed 32-bit integer.
    QTest::addRow("oid más allá de 2^31") << 2 << u"o"_s << u"4294967295"_s;
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; through one it
    // would end in 2.
    QTest::addRow("entero más allá de 2^53") << 3 << u"n8"_s << u"9007199254740993"_s;
}

void PruebaEdicionHoja::textosQueElDriverPierde()
{
    QFETCH(int, id);
    QFETCH(QString, columna);
    QFETCH(QString, mostrado);
    if (mostrado.isEmpty())
        mostrado = valor(u"SELECT %1::text FROM ed.cada_tipo WHERE id = %2"_s.arg(columna).arg(id)).toString();
    auto h = abrir(u"ed.cada_tipo"_s, Gancho::Admin);
    QVERIFY(h);
    const int c = indiceDe(*h, columna);
    // The row is found by its key and not by its position, so the case does not depend on the
    // order of the rows.
    const int fila = h->filaDeClave(id);
    QVERIFY(c >= 0 && fila >= 0);
    QCOMPARE(h->index(fila, c).data().toString(), mostrado);
    // Copying gives the same text as the cell: neither the infinities nor the long numbers have
    // another form for the clipboard.
    QCOMPARE(h->copiarRango(fila, c, fila, c), mostrado);
}

// A row keyed by a value the driver would change (a numeric with more
// digits than a double holds, microseconds, infinity, BC, 24:00, a time's
// zone) is found again by its key when another column is saved.
void PruebaEdicionHoja::llaves_data()
{
    QTest::addColumn<QString>("tabla");
    // Its two keys, ending in .456789 and .456788, differ in the last digit and are the same
    // double, so a key sent as a double could not tell one row from the other.
    QTest::addRow("numeric") << u"ed.llave_numeric"_s;
    QTest::addRow("timestamptz") << u"ed.llave_timestamptz"_s;
    QTest::addRow("timestamp") << u"ed.llave_timestamp"_s;
    QTest::addRow("time") << u"ed.llave_time"_s;
    QTest::addRow("timetz") << u"ed.llave_timetz"_s;
    QTest::addRow("date") << u"ed.llave_date"_s;
}

void PruebaEdicionHoja::llaves()
{
    QFETCH(QString, tabla);
    // The keys as the server writes them, to see that saving the other column did not rewrite
    // them.
    const QString claves = u"SELECT string_agg(k::text, ' ' ORDER BY k) FROM %1"_s.arg(tabla);
    const QString antes = valor(claves).toString();
    auto h = abrir(tabla);
    QVERIFY(h);
    QVERIFY(!h->soloLectura());
    const int filas = h->rowCount();
    QVERIFY(filas >= 2);
    // Every row gets an edit, so every key of the table has to find its row in the one save.
    for (int i = 0; i < filas; ++i)
        QVERIFY2(h->fijar(i, 1, u"nueva %1"_s.arg(i)), qPrintable(h->mensaje()));
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(valor(claves).toString(), antes);
    // The % before the quote is not followed by a digit, so arg() leaves it alone and it reaches
    // the server as the wildcard of LIKE.
    QCOMPARE(valor(u"SELECT count(*) FROM %1 WHERE nota LIKE 'nueva %'"_s.arg(tabla)).toInt(), filas);
    // And removed by it.
    h->quitarRenglon(0);
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(valor(u"SELECT count(*) FROM %1"_s.arg(tabla)).toInt(), filas - 1);
}

// A time with zone typed: its offset as written, or this PC's without one.
void PruebaEdicionHoja::horaConZona_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("guardado");  // empty: refused
    // A time with zone has no date, so the offset used is today's; it is taken here the same way.
    const int desfase = QDateTime::currentDateTime().offsetFromUtc();
    // Builds the offset as PostgreSQL writes it. For -21600 s: a minus, then 21600 / 3600 = 6
    // padded to 06, which gives 10:00:00-06.
    QString propio = u"10:00:00"_s + (desfase < 0 ? u'-' : u'+')
                     + QString::number(std::abs(desfase) / 3600).rightJustified(2, u'0');
    // Minutes are added only where the offset has them: -12600 s leaves 12600 % 3600 = 1800, which
    // is :30. The sign was written before, so both parts work on the absolute value.
    if (desfase % 3600 != 0)
        propio += u':' + QString::number(std::abs(desfase) % 3600 / 60).rightJustified(2, u'0');
    QTest::addRow("con desfase") << u"10:00+02"_s << u"10:00:00+02"_s;
    QTest::addRow("con desfase de media hora") << u"10:00 +05:30"_s << u"10:00:00+05:30"_s;
    QTest::addRow("al oeste, con segundos") << u"9:15:30-03:30"_s << u"09:15:30-03:30"_s;
    QTest::addRow("en UTC") << u"10:00Z"_s << u"10:00:00+00"_s;
    QTest::addRow("sin desfase: el de la PC") << u"10:00"_s << propio;
    QTest::addRow("hora 25") << u"25:00+02"_s << QString();
    // PostgreSQL takes offsets below 16 hours, so the sheet has to refuse this one itself, before
    // a save.
    QTest::addRow("desfase de 16 horas") << u"10:00+16"_s << QString();
}

void PruebaEdicionHoja::horaConZona()
{
    QFETCH(QString, texto);
    QFETCH(QString, guardado);
    auto h = abrir(u"ed.cada_tipo"_s);
    QVERIFY(h);
    const int c = indiceDe(*h, u"htz"_s);
    QCOMPARE(h->fijar(0, c, texto), !guardado.isEmpty());
    if (guardado.isEmpty()) {
        // A wrong offset is reported with the same words as a wrong hour.
        QCOMPARE(h->mensaje(), u"htz es una hora, como 06:00"_s);
        return;
    }
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(valor(u"SELECT htz::text FROM ed.cada_tipo WHERE id = 1"_s).toString(), guardado);
    // Typed again as it shows, nothing changes.
    QVERIFY(h->fijar(0, c, h->index(0, c).data().toString()));
    QVERIFY(!h->hayCambios());
}

// A table of the decimals people type and the sheet shows: an exact numeric
// with three decimals and a double.
bool PruebaEdicionHoja::tablaDecimales()
{
    // Made anew at every call, because kDatos does not touch this table. numeric(10,3) writes
    // three decimals, so 12.5 comes back as 12.500. Each double has at most 12 significant digits,
    // which is what the sheet shows: its text is then the whole value, and copying the text can
    // give back the same number.
    return m_base.ejecutar(uR"(
DROP TABLE IF EXISTS ed.decimales;
CREATE TABLE ed.decimales (id int PRIMARY KEY, d numeric(10,3), x double precision);
GRANT SELECT, INSERT, UPDATE, DELETE ON ed.decimales TO PUBLIC;
INSERT INTO ed.decimales VALUES (1, 2.125, 2.125), (2, 12.500, 12.5), (3, 1.500, 1500), (4, 0.125, 0.125),
    (5, -3.142, -3.142), (6, 1234567.125, 1.5e20), (7, 1000.000, 0.00001), (8, NULL, 1.23456789012e-30);
)"_s);
}

// Every row copied into a new row and saved holds the same numbers: the
// sheet reads back each number as it shows it ("2.125", "1.5e+20").
void PruebaEdicionHoja::copiarANuevoRenglon()
{
    QVERIFY(tablaDecimales());
    // Copying is allowed to whoever may export: the administrator.
    auto h = abrir(u"ed.decimales"_s, Gancho::Admin);
    QVERIFY(h);
    // Kept apart because rowCount() grows with each row pasted: the copies go to rows 8 to 15,
    // each one past the end at its turn.
    const int filas = h->rowCount();
    QCOMPARE(filas, 8);
    const int ultima = h->columnCount() - 1;
    for (int fila = 0; fila < filas; ++fila) {
        // The key is left out of the copy and typed below as 101 to 108, so that originals and
        // copies can be told by the side of 100 they are on.
        const QString texto = h->copiarRango(fila, 1, fila, ultima);
        QVERIFY(!texto.isEmpty());
        const QVariantMap r = h->pegarTexto(filas + fila, 1, texto);
        const QVariantList errores = r.value(u"errores"_s).toList();
        QVERIFY2(errores.isEmpty(), qPrintable(texto + u": "_s + errores.value(0).toString()));
        QVERIFY2(h->fijar(filas + fila, 0, QString::number(100 + fila + 1)), qPrintable(h->mensaje()));
    }
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    // Row 8 has a NULL d. Joined with || it would make the whole line NULL and string_agg would
    // skip it, hiding a copy gone wrong; coalesce puts a dash instead.
    const QString copiados = u"SELECT string_agg(coalesce(d::text, '-') || ' ' || x::text, ', ' ORDER BY id) "
                             "FROM ed.decimales WHERE id %1 100"_s;
    // The two groups are sorted by id and the copies were made in the order of the rows, so equal
    // texts mean that each copy equals its original.
    QCOMPARE(valor(copiados.arg(u">"_s)).toString(), valor(copiados.arg(u"<"_s)).toString());
}

// Typed into a new row, a number is stored as the number the text means.
void PruebaEdicionHoja::escritoEnNuevoRenglon_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("guardado"); // as the server writes it back; empty when refused
    // 2.125 has three decimals after a point, the shape that a reader of thousands would take for
    // 2125; a point is read as decimal here, and only the comma is doubtful.
    QTest::addRow("numeric 2.125") << u"d"_s << u"2.125"_s << u"2.125"_s;
    QTest::addRow("numeric 12.500") << u"d"_s << u"12.500"_s << u"12.500"_s;
    QTest::addRow("numeric 0.125") << u"d"_s << u"0.125"_s << u"0.125"_s;
    QTest::addRow("numeric 1.500") << u"d"_s << u"1.500"_s << u"1.500"_s;
    QTest::addRow("numeric 3.142") << u"d"_s << u"3.142"_s << u"3.142"_s;
    // Two digits after the comma cannot be a thousands group, so this is 3.14, written 3.140 by
    // the column's three decimals.
    QTest::addRow("numeric con coma decimal") << u"d"_s << u"3,14"_s << u"3.140"_s;
    QTest::addRow("numeric con exponente") << u"d"_s << u"1.5e3"_s << u"1500.000"_s;
    QTest::addRow("numeric 2,125") << u"d"_s << u"2,125"_s << QString();
    QTest::addRow("numeric 1,000") << u"d"_s << u"1,000"_s << QString();
    QTest::addRow("double 2.125") << u"x"_s << u"2.125"_s << u"2.125"_s;
    // A double keeps no trailing zeros, so the same text that a numeric gives back as 12.500 comes
    // back as 12.5.
    QTest::addRow("double 12.500") << u"x"_s << u"12.500"_s << u"12.5"_s;
    QTest::addRow("double 1.500") << u"x"_s << u"1.500"_s << u"1.5"_s;
    QTest::addRow("double como la hoja lo muestra") << u"x"_s << u"1.23456789012e+12"_s << u"1234567890120"_s;
    QTest::addRow("double pequeño como la hoja lo muestra") << u"x"_s << u"1e-05"_s << u"1e-05"_s;
    QTest::addRow("double 2,125") << u"x"_s << u"2,125"_s << QString();
}

void PruebaEdicionHoja::escritoEnNuevoRenglon()
{
    QFETCH(QString, columna);
    QFETCH(QString, texto);
    QFETCH(QString, guardado);
    QVERIFY(tablaDecimales());
    auto h = abrir(u"ed.decimales"_s);
    QVERIFY(h);
    h->agregarRenglon();
    const int fila = h->rowCount() - 1;
    // The new row needs a key, and 50 is free: the table has 1 to 8.
    QVERIFY(h->fijar(fila, 0, u"50"_s));
    QCOMPARE(h->fijar(fila, indiceDe(*h, columna), texto), !guardado.isEmpty());
    if (guardado.isEmpty()) {
        // The texts this case refuses are the doubtful commas, so the message has to offer the two
        // readings.
        QVERIFY(h->mensaje().contains(u"puede leerse como"_s));
        return;
    }
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(valor(u"SELECT %1::text FROM ed.decimales WHERE id = 50"_s.arg(columna)).toString(), guardado);
}

// A failing statement rolls the whole save back and leaves every pending
// edit in place, the failing row marked.
void PruebaEdicionHoja::fallos_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("quitar");            // row index removed first, or -1
    QTest::addColumn<QStringList>("nueva");     // texts of a new row, from the first column
    QTest::addColumn<int>("filaEditada");       // a row edited too, or -1
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("marcada");           // the row marked afterwards, or -1
    // ed.hijo has a row that points to id 1. The row that fails is the removed one, no longer on
    // the sheet, so no row is marked and the message alone names it by its key.
    QTest::addRow("23503 al quitar") << u"ed.padre"_s << 0 << QStringList() << 1
                                     << u"1 tiene asignaciones u otros datos que lo usan: no se puede quitar"_s << -1;
    // ed.hijo starts with one row, so the new one is row 1. The number in the message is the new
    // row's key, 11, not the 99 that is missing.
    QTest::addRow("23503 al agregar") << u"ed.hijo"_s << -1 << QStringList{u"11"_s, u"99"_s, u"b"_s} << 0
                                      << u"Un valor apunta a algo que no existe (11)"_s << 1;
    QTest::addRow("23505") << u"ed.padre"_s << -1 << QStringList{u"2"_s, u"otro dos"_s} << 0
                           << u"Ya existe un renglón con ese id (2)"_s << 3;
    // Only id and padre are given; nota is NOT NULL without a default, so the INSERT that leaves
    // it out fails.
    QTest::addRow("23502") << u"ed.hijo"_s << -1 << QStringList{u"12"_s, u"1"_s} << 0
                           << u"Falta llenar una columna obligatoria (12)"_s << 1;
    // The account may insert but not update here, so the sheet is editable and the refusal comes
    // from the server at the save.
    QTest::addRow("42501") << u"ed.sin_update"_s << -1 << QStringList() << 0
                           << u"Tu departamento no puede cambiar esta tabla"_s << 0;
}

void PruebaEdicionHoja::fallos()
{
    QFETCH(QString, tabla);
    QFETCH(int, quitar);
    QFETCH(QStringList, nueva);
    QFETCH(int, filaEditada);
    QFETCH(QString, mensaje);
    QFETCH(int, marcada);
    auto h = abrir(tabla);
    QVERIFY(h);
    QAbstractItemModelTester tester(h.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QString antes = volcado(tabla);
    // Edited before the removal, so the data's index is that of the sheet as it was read. The last
    // column is a text in each of these tables.
    if (filaEditada >= 0)
        QVERIFY(h->fijar(filaEditada, h->columnCount() - 1, u"editada"_s));
    if (quitar >= 0)
        h->quitarRenglon(quitar);
    if (!nueva.isEmpty()) {
        h->agregarRenglon();
        for (int c = 0; c < nueva.size(); ++c)
            QVERIFY(h->fijar(h->rowCount() - 1, c, nueva.at(c)));
    }
    // Counted with the new row in and the removed one out: the failed save must leave the sheet
    // like this.
    const int filas = h->rowCount();
    QSignalSpy guardado(h.get(), &ModeloHoja::guardado);

    QVERIFY(!guardarYEsperar(h));
    QCOMPARE(h->mensaje(), mensaje);
    QVERIFY(h->mensajeEsError());
    QCOMPARE(guardado.count(), 0);
    // The edit and the failing change go in one transaction, so the edit must not be in the table,
    // even where its statement worked.
    QCOMPARE(volcado(tabla), antes);
    QVERIFY(h->hayCambios());
    QCOMPARE(h->rowCount(), filas);
    // One row is marked at most, and it is found by looking at all of them: a mark on a second row
    // fails too.
    for (int i = 0; i < h->rowCount(); ++i)
        QCOMPARE(h->index(i, 0).data(ModeloHoja::RolError).toBool(), i == marcada);
    // A removal above the edited row moves it up by one: with row 0 removed and row 1 edited, the
    // edit is now in row 0.
    const int editada = filaEditada >= 0 && quitar >= 0 && quitar < filaEditada ? filaEditada - 1 : filaEditada;
    if (editada >= 0) {
        QCOMPARE(h->index(editada, h->columnCount() - 1).data().toString(), u"editada"_s);
        QVERIFY(h->index(editada, h->columnCount() - 1).data(ModeloHoja::RolPendiente).toBool());
    }
    // The same save fails the same way: nothing was half written.
    QVERIFY(!guardarYEsperar(h));
    // The same message again also shows that the first failure left the sheet able to save.
    QCOMPARE(h->mensaje(), mensaje);
}

void PruebaEdicionHoja::corregirYGuardar()
{
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    h->agregarRenglon();
    // 2 is taken, which the sheet does not object to when it is typed: the server finds it at the
    // save.
    QVERIFY(h->fijar(3, 0, u"2"_s));
    QVERIFY(h->fijar(0, 1, u"UNO"_s));
    QVERIFY(!guardarYEsperar(h));
    QVERIFY(h->index(3, 0).data(ModeloHoja::RolError).toBool());
    // Correcting the row takes its mark away at once, before the next save. The UNO of the first
    // row was kept from the failed save and goes in with this one.
    QVERIFY(h->fijar(3, 0, u"4"_s));
    QVERIFY(!h->index(3, 0).data(ModeloHoja::RolError).toBool());
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(volcado(u"ed.padre"_s), u"(1,UNO) | (2,dos) | (3,tres) | (4,)"_s);
}

// Someone else removes a row the sheet has edits for: the save says so and
// writes nothing, instead of reporting an edit it did not make.
void PruebaEdicionHoja::borradoConcurrente()
{
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    // Two edits, of which the first finds its row: it must not be written when the second fails.
    QVERIFY(h->fijar(1, 1, u"DOS"_s));
    QVERIFY(h->fijar(2, 1, u"TRES"_s));
    // An UPDATE that matches no row is no error for the server, so the sheet has to notice that
    // nothing was changed.
    QVERIFY(m_base.ejecutar(u"DELETE FROM ed.padre WHERE id = 3"_s));
    QVERIFY(!guardarYEsperar(h));
    QCOMPARE(h->mensaje(), kFilaBorrada);
    QVERIFY(h->mensajeEsError());
    QVERIFY(h->index(2, 0).data(ModeloHoja::RolError).toBool());
    QVERIFY(!h->index(1, 0).data(ModeloHoja::RolError).toBool());
    // Row 2 still says dos: the edit that did work was rolled back with the other.
    QCOMPARE(volcado(u"ed.padre"_s), u"(1,uno) | (2,dos)"_s);
    QVERIFY(h->hayCambios());
    QCOMPARE(h->index(2, 1).data().toString(), u"TRES"_s);
}

// Removing a row someone else removed already did what was asked.
void PruebaEdicionHoja::borradoYaHecho()
{
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    // The DELETE will match no row. Unlike an update, that is accepted, and the edit of the other
    // row is saved with it.
    h->quitarRenglon(2);
    QVERIFY(h->fijar(1, 1, u"DOS"_s));
    QVERIFY(m_base.ejecutar(u"DELETE FROM ed.padre WHERE id = 3"_s));
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(volcado(u"ed.padre"_s), u"(1,uno) | (2,DOS)"_s);
}

// The shift table is checked whole, with the save's work in, also where the
// sheet shows only some of its rows.
void PruebaEdicionHoja::turnos_data()
{
    QTest::addColumn<QString>("filtro");     // shown rows: the names that contain it
    QTest::addColumn<QStringList>("cambios"); // "row:column:text", a row "+" being a new one
    QTest::addColumn<QString>("mensaje");     // empty: saved
    // The filter leaves Mañana alone on the sheet. Moved to end at 15:00 it runs into Tarde, which
    // starts at 14:00 and was not loaded, so the clash can be found only by reading the table.
    QTest::addRow("se encima con un turno sin cargar")
        << u"Mañ"_s << QStringList{u"0:fin:15:00"_s}
        << u"El turno Mañana (06:00–15:00) se encima con Tarde (14:00–22:00)"_s;
    // A shift across midnight: Noche starting at 21:00 enters Tarde's last hour.
    QTest::addRow("una hora cambiada choca con uno sin cargar")
        << u"Noche"_s << QStringList{u"0:inicio:21:00"_s}
        << u"El turno Tarde (14:00–22:00) se encima con Noche (21:00–06:00)"_s;
    // Ending at 13:00 leaves an hour before Tarde without a shift; gaps are allowed, overlaps are
    // not.
    QTest::addRow("cargados sin problema") << QString() << QStringList{u"0:fin:13:00"_s} << QString();
    QTest::addRow("nombre vuelto a escribir") << QString() << QStringList{u"0:nombre:Mañana"_s} << QString();
    // "-" removes every loaded shift first.
    QTest::addRow("nuevo sin horas") << QString() << QStringList{u"-"_s, u"+:nombre:Extra"_s}
                                     << u"El turno Extra no tiene hora de inicio"_s;
    QTest::addRow("nuevo sin nombre") << QString() << QStringList{u"-"_s, u"+:inicio:01:00"_s, u"+:fin:02:00"_s}
                                      << u"Hay un turno sin nombre"_s;
    QTest::addRow("todos nuevos") << QString() << QStringList{u"-"_s, u"+:nombre:Único"_s, u"+:inicio:06:00"_s,
                                                              u"+:fin:06:30"_s}
                                  << QString();
}

void PruebaEdicionHoja::turnos()
{
    QFETCH(QString, filtro);
    QFETCH(QStringList, cambios);
    QFETCH(QString, mensaje);
    auto h = abrir(u"scada.turno"_s, Gancho::Admin);
    QVERIFY(h);
    QVERIFY(!h->soloLectura());
    // The filter goes first: a row index in `cambios` counts the rows shown with it.
    if (!filtro.isEmpty())
        QVERIFY2(filtrarYEsperar(h, indiceDe(*h, u"nombre"_s), u"contiene"_s, {filtro}), qPrintable(h->mensaje()));
    for (const QString &cambio : std::as_const(cambios)) {
        if (cambio == u"-") {
            // Each removal moves the rest up, so row 0 is removed until none is left.
            while (h->rowCount() > 0)
                h->quitarRenglon(0);
            continue;
        }
        // The hours have a colon too: "0:fin:15:00" splits into 0, fin, 15 and 00, and the parts
        // from the third on are joined again below as 15:00.
        const QStringList partes = cambio.split(u':');
        // A row is added only when the last one is not new, so several changes with + fill the
        // same new row.
        if (partes.at(0) == u"+" && (h->rowCount() == 0 || !h->filasHoja().last().nueva))
            h->agregarRenglon();
        const int fila = partes.at(0) == u"+" ? h->rowCount() - 1 : partes.at(0).toInt();
        QVERIFY(h->fijar(fila, indiceDe(*h, partes.at(1)), partes.mid(2).join(u':')));
    }
    QVERIFY(h->hayCambios());
    const QString antes = volcado(u"scada.turno"_s);
    QCOMPARE(guardarYEsperar(h), mensaje.isEmpty());
    if (mensaje.isEmpty()) {
        // A save that passes the check marks the shifts as reviewed; one that fails leaves the
        // false that kDatos put there, along with the table as it was.
        QCOMPARE(valor(u"SELECT valor FROM scada.ajuste WHERE clave = 'turnos_revisados'"_s).toString(), u"true"_s);
        return;
    }
    QCOMPARE(h->mensaje(), mensaje);
    QCOMPARE(volcado(u"scada.turno"_s), antes);
    QCOMPARE(valor(u"SELECT valor FROM scada.ajuste WHERE clave = 'turnos_revisados'"_s).toString(), u"false"_s);
    QVERIFY(h->hayCambios());
}

// Two people add shifts at once that overlap only each other. Each save
// checks the whole table after its writes, which cannot see the other's
// uncommitted shift: the first save holds the table against writers until it
// commits, so the second waits before its writes and then finds the first's
// shift. A third session keeps the review flag's row meanwhile, so that the
// first save stops after its writes and its check, and the second would
// come as far without the lock.
void PruebaEdicionHoja::turnosALaVez()
{
    // Leaves 22:00 to 06:00 free. Each new shift alone fits there, 22:00–02:00 and 01:00–06:00,
    // and together they share the hour from 01:00 to 02:00.
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.turno WHERE nombre = 'Noche'"_s));
    auto primera = abrir(u"scada.turno"_s, Gancho::Admin);
    auto segunda = abrir(u"scada.turno"_s, Gancho::Admin);
    QVERIFY(primera && segunda);
    const auto agregar = [](ModeloHoja &h, const QString &nombre, const QString &inicio, const QString &fin) {
        h.agregarRenglon();
        const int fila = h.rowCount() - 1;
        return h.fijar(fila, indiceDe(h, u"nombre"_s), nombre) && h.fijar(fila, indiceDe(h, u"inicio"_s), inicio)
               && h.fijar(fila, indiceDe(h, u"fin"_s), fin);
    };
    QVERIFY(agregar(*primera, u"Noche"_s, u"22:00"_s, u"02:00"_s));
    QVERIFY(agregar(*segunda, u"Madrugada"_s, u"01:00"_s, u"06:00"_s));

    // The third session runs on this same thread; its transaction stays open while the event loop
    // turns below.
    const ConexionPasajera tercera(u"tercera_"_s + QUuid::createUuid().toString(QUuid::Id128));
    QVERIFY(m_base.conexion().abrir(tercera.nombre(), nullptr, m_base.claveSuperusuario()));
    QSqlDatabase retiene = QSqlDatabase::database(tercera.nombre(), false);
    QVERIFY(retiene.transaction());
    {
        QSqlQuery q(retiene);
        // Locks the row without reading a column. The first save has to update it to mark the
        // shifts as reviewed, and stops there with its shift written and not committed.
        QVERIFY(q.exec(u"SELECT FROM scada.ajuste WHERE clave = 'turnos_revisados' FOR UPDATE"_s));
    }
    // Sessions of this base that wait for a lock, and whether one waits for the shift table itself.
    const QString esperan = u"SELECT count(DISTINCT l.pid) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                            "WHERE NOT l.granted AND a.datname = current_database()"_s;
    // Asks for a wait on the table itself: a second save stopped at the flag's row, like the
    // first, would also count as waiting in the query above.
    const QString esperaLaTabla = u"SELECT EXISTS (SELECT FROM pg_locks "
                                  "WHERE database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                  "AND NOT granted "
                                  "AND locktype = 'relation' AND relation = 'scada.turno'::regclass)"_s;

    QSignalSpy finPrimera(primera.get(), &ModeloHoja::guardarTerminado);
    QSignalSpy finSegunda(segunda.get(), &ModeloHoja::guardarTerminado);
    QVERIFY(primera->guardar());
    // The first save must be seen waiting before the second starts, or the two could reach the
    // table in either order.
    QVERIFY(QTest::qWaitFor([&] { return valor(esperan).toInt() >= 1; }, 20000));
    QVERIFY(segunda->guardar());
    QVERIFY(QTest::qWaitFor([&] { return valor(esperan).toInt() >= 2; }, 20000));
    // Looked at while both saves are stopped, since the commit below lets them go. It is judged
    // further down, after the table's content, which is what the lock is for.
    const bool segundaEspera = valor(esperaLaTabla).toBool();
    QVERIFY(retiene.commit());
    // The signal may have arrived while qWaitFor turned the event loop; wait() looks only at
    // signals still to come, so the spy is asked first.
    QVERIFY(!finPrimera.isEmpty() || finPrimera.wait(60000));
    QVERIFY(!finSegunda.isEmpty() || finSegunda.wait(60000));

    // Sorted by start: 06:00, 14:00 and 22:00. Madrugada would come first if the second save had
    // gone in.
    QCOMPARE(valor(u"SELECT string_agg(nombre, ', ' ORDER BY inicio) FROM scada.turno"_s).toString(),
             u"Mañana, Tarde, Noche"_s);
    QVERIFY2(segundaEspera, "el segundo guardado no esperó al primero");
    QCOMPARE(finPrimera.constLast().constFirst().toBool(), true);
    QCOMPARE(finSegunda.constLast().constFirst().toBool(), false);
    // The second save names a shift that was not in the table when its sheet was read: it saw the
    // first one's commit.
    QCOMPARE(segunda->mensaje(), u"El turno Madrugada (01:00–06:00) se encima con Noche (22:00–02:00)"_s);
    QVERIFY(segunda->hayCambios());
}

// Another program (psql, a script) adds, with a plain INSERT, a shift that
// overlaps the one a save writes, once the save has its lock. The save's
// check reads the table without that uncommitted row, so the insert must
// wait for the save's end: a lock that lets ROW EXCLUSIVE writers in (SHARE
// UPDATE EXCLUSIVE) would let it through. Judged from the server's lock
// table while the save still holds its lock.
void PruebaEdicionHoja::turnoDeOtroProgramaEspera()
{
    // Makes room for a Noche from 22:00 to 02:00, which the other program's 01:00–06:00 runs into.
    QVERIFY(m_base.ejecutar(u"DELETE FROM scada.turno WHERE nombre = 'Noche'"_s));
    auto h = abrir(u"scada.turno"_s, Gancho::Admin);
    QVERIFY(h);
    h->agregarRenglon();
    const int fila = h->rowCount() - 1;
    QVERIFY(h->fijar(fila, indiceDe(*h, u"nombre"_s), u"Noche"_s));
    QVERIFY(h->fijar(fila, indiceDe(*h, u"inicio"_s), u"22:00"_s));
    QVERIFY(h->fijar(fila, indiceDe(*h, u"fin"_s), u"02:00"_s));

    const ConexionBd datos = m_base.conexion();
    const QString clave = m_base.claveSuperusuario();
    // Written by the other program's thread and read by the hook, hence atomic.
    std::atomic<int> pidOtro{0};
    std::atomic<bool> otroTermino{false};
    std::atomic<bool> otroBien{false};
    std::thread otro;
    // What the hook saw of the other program: "espera" when its INSERT was
    // queued behind the save's lock, "terminó" when it went in first.
    QString visto;
    // The hook gets the save's own connection, and the save does not go on to its commit until it
    // returns. That is the moment wanted: rules checked, lock still held.
    h->trasRevisarReglas = [&](QSqlDatabase db) {
        // The connection data and the password are copied; the rest is shared by reference with
        // this function, so the thread has to be joined before it returns.
        otro = std::thread([&, datos, clave] {
            const QString nombre = u"otro_programa_"_s + QUuid::createUuid().toString(QUuid::Id128);
            {
                // Declared before the query, so it is destroyed after it and the connection is no
                // longer in use when it goes.
                const ConexionPasajera pasajera(nombre);
                if (datos.abrir(nombre, nullptr, clave)) {
                    QSqlQuery q(QSqlDatabase::database(nombre, false));
                    // The server's number for this session is published before the INSERT, because
                    // once the INSERT waits this thread can tell nothing more.
                    if (q.exec(u"SELECT pg_backend_pid()"_s) && q.next())
                        pidOtro = q.value(0).toInt();
                    // Blocks here until the save ends.
                    otroBien = q.exec(u"INSERT INTO scada.turno VALUES ('Madrugada', '01:00', '06:00')"_s);
                }
            }
            // Also set when the connection did not open, so the hook stops looking at once.
            otroTermino = true;
        });
        QSqlQuery q(db);
        q.prepare(u"SELECT EXISTS (SELECT FROM pg_locks WHERE pid = ? AND NOT granted)"_s);
        // Looks every 10 ms, up to 3000 times, about 30 s. The end of the INSERT is asked first:
        // if it went in, there is no wait left to find.
        for (int i = 0; i < 3000 && visto.isEmpty(); ++i) {
            if (otroTermino) {
                visto = u"terminó"_s;
            } else if (pidOtro != 0) {
                // The number is bound again for each run of the prepared query.
                q.addBindValue(pidOtro.load());
                if (q.exec() && q.next() && q.value(0).toBool())
                    visto = u"espera"_s;
            }
            if (visto.isEmpty())
                QThread::msleep(10);
        }
    };
    const bool guardado = guardarYEsperar(h);
    // The hook may not have run, if the save failed before it; then there is no thread to join.
    // Destroying one that was not joined would end the whole program.
    if (otro.joinable())
        otro.join();
    QCOMPARE(visto, u"espera"_s);
    QVERIFY2(guardado, qPrintable(h->mensaje()));
    QVERIFY(otroBien);
    // With the save done, the plain INSERT goes in after it, so both shifts are in the table. What
    // this case fixes is the order of the two, not that the other program's shift is refused.
    QCOMPARE(valor(u"SELECT string_agg(nombre, ', ' ORDER BY inicio) FROM scada.turno"_s).toString(),
             u"Madrugada, Mañana, Tarde, Noche"_s);
}

void PruebaEdicionHoja::fotos_data()
{
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QByteArray>("inicio");
    QTest::addColumn<qint64>("tamano");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("tipo");    // foto_tipo afterwards
    QTest::addColumn<QString>("error");
    // The limit is 2 * 1024 * 1024 = 2097152 bytes and belongs to what is allowed; the next row is
    // one byte above it.
    QTest::addRow("JPEG de 2 MB justos") << u"a.jpg"_s << kJpeg << qint64(2097152) << u"foto"_s << u"image/jpeg"_s
                                         << QString();
    QTest::addRow("un byte más") << u"b.jpg"_s << kJpeg << qint64(2097153) << u"foto"_s << QString()
                                 << u"La foto pesa más de 2 MB"_s;
    QTest::addRow("PNG") << u"c.png"_s << kPng << qint64(500) << u"foto"_s << u"image/png"_s << QString();
    // The length is given because the text has zero bytes in it: without it the array would end at
    // the first.
    QTest::addRow("GIF") << u"d.gif"_s << QByteArray("GIF89a\x01\x00\x01\x00", 10) << qint64(200) << u"foto"_s
                         << QString() << u"Solo fotos JPEG o PNG"_s;
    // An empty name means that no file is written.
    QTest::addRow("no existe") << QString() << QByteArray() << qint64(0) << u"foto"_s << QString()
                               << u"No se encontró el archivo"_s;
    // A good photo aimed at a text column: the column is what is refused.
    QTest::addRow("columna de texto") << u"f.png"_s << kPng << qint64(300) << u"t"_s << QString()
                                      << u"Aquí no va una foto"_s;
}

void PruebaEdicionHoja::fotos()
{
    QFETCH(QString, archivo);
    QFETCH(QByteArray, inicio);
    QFETCH(qint64, tamano);
    QFETCH(QString, columna);
    QFETCH(QString, tipo);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ruta = dir.filePath(archivo.isEmpty() ? u"no-esta.png"_s : archivo);
    if (!archivo.isEmpty())
        QVERIFY(escribirArchivo(ruta, inicio, tamano));
    auto h = abrir(u"ed.tipos"_s);
    QVERIFY(h);
    const int c = indiceDe(*h, columna);
    const int tipoCol = indiceDe(*h, u"foto_tipo"_s);
    // Row 1 is the one whose photo and type are both NULL, so after the call both must differ from
    // what was read.
    const QVariant antes = h->index(1, c).data(ModeloHoja::RolValor);
    QCOMPARE(h->fijarFoto(1, c, QUrl::fromLocalFile(ruta)), error.isEmpty());
    if (!error.isEmpty()) {
        QCOMPARE(h->mensaje(), error);
        QVERIFY(h->mensajeEsError());
        QCOMPARE(h->index(1, c).data(ModeloHoja::RolValor), antes);
        QVERIFY(!h->hayCambios());
        return;
    }
    QCOMPARE(h->index(1, c).data(ModeloHoja::RolValor).toByteArray().size(), tamano);
    // The one call fills both cells: foto_tipo gets the type found, and both are pending.
    QCOMPARE(h->index(1, tipoCol).data().toString(), tipo);
    QVERIFY(h->index(1, c).data(ModeloHoja::RolPendiente).toBool());
    QVERIFY(h->index(1, tipoCol).data(ModeloHoja::RolPendiente).toBool());
    QVERIFY(h->mensaje().isEmpty());
}

void PruebaEdicionHoja::guardarFoto()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u"grande.jpg"_s);
    QVERIFY(escribirArchivo(ruta, kJpeg, 2097152));
    auto h = abrir(u"ed.tipos"_s);
    QVERIFY(h);
    // The largest photo allowed, so that the save is tried with the most bytes it can be given.
    QVERIFY(h->fijarFoto(1, indiceDe(*h, u"foto"_s), QUrl::fromLocalFile(ruta)));
    // Outside the sheet, a bad index.
    QVERIFY(!h->fijarFoto(5, indiceDe(*h, u"foto"_s), QUrl::fromLocalFile(ruta)));
    // Unlike fijar(), a bad index gets words here. The photo set just before stays pending and is
    // what the save writes.
    QCOMPARE(h->mensaje(), u"Aquí no va una foto"_s);
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(valor(u"SELECT octet_length(foto) || ' ' || foto_tipo FROM ed.tipos WHERE id = 2"_s).toString(),
             u"2097152 image/jpeg"_s);
    // An empty entry clears the photo and keeps its type.
    QVERIFY(h->fijar(1, indiceDe(*h, u"foto"_s), QString()));
    QVERIFY(guardarYEsperar(h));
    QCOMPARE(valor(u"SELECT (foto IS NULL) || ' ' || foto_tipo FROM ed.tipos WHERE id = 2"_s).toString(),
             u"true image/jpeg"_s);
}

void PruebaEdicionHoja::copiar_data()
{
    QTest::addColumn<bool>("exportar");
    // First row, first column, last row, last column, the order of copiarRango().
    QTest::addColumn<QList<int>>("rango");
    QTest::addColumn<QString>("texto");
    // Columns: id, t, n, x, b, h, ts, foto, foto_tipo, j, g, m.
    QTest::addRow("2 por 3") << true << QList<int>{0, 1, 1, 3} << u"al fa\t5\t0.1\nbe ta\t\t"_s;
    // The corners may come in either order. In both rows the tab of "al\tfa" and the line feed of
    // "be\nta" are copied as spaces: left as they are, they would split a cell in two when pasted.
    QTest::addRow("esquinas al revés") << true << QList<int>{1, 3, 0, 1} << u"al fa\t5\t0.1\nbe ta\t\t"_s;
    QTest::addRow("sí, no y hora") << true << QList<int>{0, 4, 1, 5} << u"Sí\t06:00\nNo\t"_s;
    // A photo copies as the text it shows, so that pasted back it stays.
    QTest::addRow("foto y su tipo") << true << QList<int>{0, 7, 0, 8} << u"(imagen)\timage/png"_s;
    // Two NULL cells are two empty texts, of which the tab between them remains.
    QTest::addRow("foto vacía") << true << QList<int>{1, 7, 1, 8} << u"\t"_s;
    QTest::addRow("json y generada") << true << QList<int>{0, 9, 0, 10} << u"{…}\t10"_s;
    // A range that leaves the sheet gives nothing at all, not the part that is inside.
    QTest::addRow("más allá del último") << true << QList<int>{0, 0, 2, 1} << QString();
    QTest::addRow("columna negativa") << true << QList<int>{0, -1, 0, 1} << QString();
    QTest::addRow("sin permiso de exportar") << false << QList<int>{0, 0, 1, 1} << QString();
}

void PruebaEdicionHoja::copiar()
{
    QFETCH(bool, exportar);
    QFETCH(QList<int>, rango);
    QFETCH(QString, texto);
    auto h = abrir(u"ed.tipos"_s, exportar ? Gancho::Admin : Gancho::Departamento);
    QVERIFY(h);
    // Who may export comes from how the sheet was opened; without the permission the copy is an
    // empty text.
    QCOMPARE(h->puedeExportar(), exportar);
    QCOMPARE(h->copiarRango(rango.at(0), rango.at(1), rango.at(2), rango.at(3)), texto);
}

void PruebaEdicionHoja::pegar_data()
{
    QTest::addColumn<int>("renglon");
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("celdas");
    QTest::addColumn<int>("nuevos");
    QTest::addColumn<QStringList>("errores");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("guardado");
    // Three lines of two cells from the last row: the first line lands on it and the other two
    // make new rows.
    QTest::addRow("tres líneas desde la última") << 2 << 0 << u"3\tc\n4\td\n5\te"_s << 6 << 2 << QStringList()
                                                 << u"Se pegaron 6 celdas"_s
                                                 << u"(1,uno) | (2,dos) | (3,c) | (4,d) | (5,e)"_s;
    // The line feed that ends the last line opens no other: a spreadsheet puts one there.
    QTest::addRow("un salto final no agrega") << 2 << 0 << u"3\tc\n4\td\n"_s << 4 << 1 << QStringList()
                                              << u"Se pegaron 4 celdas"_s << u"(1,uno) | (2,dos) | (3,c) | (4,d)"_s;
    // One of the two final line feeds ends the line y and the other is an empty line, so a third
    // row is made with an empty cell. It has no key, so this case is not saved.
    QTest::addRow("dos saltos finales, una línea vacía") << 1 << 1 << u"x\ny\n\n"_s << 3 << 1 << QStringList()
                                                         << u"Se pegaron 3 celdas"_s << QString();
    // One cell of the four is refused and the other three go in. The first row keeps its id 1 and
    // still takes z. Rows are counted from 1 in the message.
    QTest::addRow("letras en un entero") << 0 << 0 << u"abc\tz\n7\tw"_s << 3 << 0
                                         << QStringList{u"Renglón 1: id es un número entero"_s}
                                         << u"Se pegaron 3 celdas; 1 no valieron "
                                            "(Renglón 1: id es un número entero)"_s
                                         << u"(1,z) | (3,tres) | (7,w)"_s;
    QTest::addRow("celdas de más se ignoran") << 0 << 1 << u"a\tb\tc"_s << 1 << 0 << QStringList()
                                              << u"Se pegaron 1 celdas"_s << u"(1,a) | (2,dos) | (3,tres)"_s;
    QTest::addRow("fines de línea de Windows") << 0 << 1 << u"a\r\nb\r\n"_s << 2 << 0 << QStringList()
                                               << u"Se pegaron 2 celdas"_s << u"(1,a) | (2,b) | (3,tres)"_s;
    // One tab is two empty cells: the first clears nombre, the second falls outside the sheet and
    // is not counted.
    QTest::addRow("celda vacía borra") << 0 << 1 << u"\t"_s << 1 << 0 << QStringList() << u"Se pegaron 1 celdas"_s
                                       << u"(1,) | (2,dos) | (3,tres)"_s;
    // ed.padre has two columns, so column 2 is outside: nothing is pasted and nothing is said.
    QTest::addRow("columna fuera") << 0 << 2 << u"a"_s << 0 << 0 << QStringList() << QString() << QString();
    QTest::addRow("texto vacío") << 0 << 0 << u"\n"_s << 0 << 0 << QStringList() << QString() << QString();
}

void PruebaEdicionHoja::pegar()
{
    QFETCH(int, renglon);
    QFETCH(int, columna);
    QFETCH(QString, texto);
    QFETCH(int, celdas);
    QFETCH(int, nuevos);
    QFETCH(QStringList, errores);
    QFETCH(QString, mensaje);
    QFETCH(QString, guardado);
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    QAbstractItemModelTester tester(h.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QVariantMap r = h->pegarTexto(renglon, columna, texto);
    QCOMPARE(r.value(u"celdas"_s).toInt(), celdas);
    QCOMPARE(r.value(u"renglonesNuevos"_s).toInt(), nuevos);
    QCOMPARE(r.value(u"errores"_s).toStringList(), errores);
    QCOMPARE(h->mensaje(), mensaje);
    // The message is an error as soon as one cell was refused, even if others went in.
    QCOMPARE(h->mensajeEsError(), !errores.isEmpty());
    if (guardado.isEmpty())
        return;
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(volcado(u"ed.padre"_s), guardado);
}

void PruebaEdicionHoja::pegarConFiltroOSoloLectura()
{
    auto h = abrir(u"ed.padre"_s);
    QVERIFY(h);
    // Leaves ids 2 and 3 on the sheet.
    QVERIFY(filtrarYEsperar(h, 0, u"mayor"_s, {1}));
    QCOMPARE(h->rowCount(), 2);
    // The first line lands on the last row shown; the other two would need new rows, which a
    // filtered sheet does not take. They are reported once, not once per line.
    const QVariantMap r = h->pegarTexto(1, 1, u"b\nc\nd"_s);
    QCOMPARE(r.value(u"celdas"_s).toInt(), 1);
    QCOMPARE(r.value(u"renglonesNuevos"_s).toInt(), 0);
    QCOMPARE(r.value(u"errores"_s).toStringList(), QStringList{u"Quita los filtros para agregar renglones"_s});
    QCOMPARE(h->mensaje(), u"Se pegaron 1 celdas; 1 no valieron (Quita los filtros para agregar renglones)"_s);
    QCOMPARE(h->rowCount(), 2);

    // On a read-only sheet the reason comes as the paste's one error and no cell is tried.
    auto lectura = abrir(u"ed.del_dueno"_s);
    QVERIFY(lectura && lectura->soloLectura());
    const QVariantMap s = lectura->pegarTexto(0, 0, u"1"_s);
    QCOMPARE(s.value(u"errores"_s).toStringList(), QStringList{u"ed.del_dueno es de solo lectura"_s});
    QCOMPARE(s.value(u"celdas"_s).toInt(), 0);
    QVERIFY(lectura->mensajeEsError());
}

void PruebaEdicionHoja::agregarColumna_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("gancho");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("tipoBase");  // the column's type afterwards, empty when refused
    // The data table carries the hook as an int, and agregarColumna turns it back.
    const int depto = int(Gancho::Departamento);
    QTest::addRow("mayúsculas") << u"ed.del_depto"_s << depto << u"Precio"_s << u"texto"_s
                                << u"Usa minúsculas, números y _"_s << QString();
    // PostgreSQL keeps 63 bytes of a name and cuts the rest in silence, so 64 is refused here and
    // 63 is accepted further down.
    QTest::addRow("64 caracteres") << u"ed.del_depto"_s << depto << QString(64, u'a') << u"texto"_s
                                   << u"Usa minúsculas, números y _"_s << QString();
    // In a regular expression, $ also matches before a final line feed, so a name like this one
    // can slip through a pattern that looks complete.
    QTest::addRow("salto de línea al final") << u"ed.del_depto"_s << depto << u"precio\n"_s << u"texto"_s
                                             << u"Usa minúsculas, números y _"_s << QString();
    // The sheet reads and edits columns of this type, but does not offer it for a new one.
    QTest::addRow("tipo hora") << u"ed.del_depto"_s << depto << u"precio"_s << u"hora"_s
                               << u"Elige el tipo de la columna"_s << QString();
    QTest::addRow("tipo con mayúscula") << u"ed.del_depto"_s << depto << u"precio"_s << u"Texto"_s
                                        << u"Elige el tipo de la columna"_s << QString();
    QTest::addRow("ya existe") << u"ed.del_depto"_s << depto << u"id"_s << u"entero"_s << u"Ya hay una columna id"_s
                               << QString();
    QTest::addRow("sin gancho") << u"ed.del_depto"_s << int(Gancho::Ninguno) << u"precio"_s << u"texto"_s
                                << u"Solo el administrador puede cambiar la estructura"_s << QString();
    QTest::addRow("63 caracteres, departamento dueño")
        << u"ed.del_depto"_s << depto << QString(63, u'b') << u"entero"_s
        << u"Columna %1 agregada"_s.arg(QString(63, u'b')) << u"int4"_s;
    // The department may edit this table's rows and does not own it, which is what counts for its
    // structure.
    QTest::addRow("departamento ajeno") << u"ed.padre"_s << depto << u"precio"_s << u"flotante"_s
                                        << u"Solo el administrador o el departamento dueño puede cambiar esta tabla"_s
                                        << QString();
    // The same account and table as the department's cases, with the sheet told that the base is
    // local.
    QTest::addRow("base local, sin cambiar de rol") << u"ed.del_depto"_s << int(Gancho::Local) << u"listo"_s
                                                    << u"sino"_s << u"Columna listo agregada"_s << u"bool"_s;
    QTest::addRow("administrador como dueño") << u"ed.del_dueno"_s << int(Gancho::Admin) << u"cuando"_s
                                              << u"fechahora"_s << u"Columna cuando agregada"_s << u"timestamptz"_s;
    QTest::addRow("flotante") << u"ed.del_depto"_s << depto << u"peso"_s << u"flotante"_s
                              << u"Columna peso agregada"_s << u"float8"_s;
    // The Suite's own table, shown read-only: no account adds it a column,
    // on the company base nor on the local one.
    const QString suya = u"ulmavera.version es una tabla de la propia Suite: aquí solo se lee"_s;
    QTest::addRow("tabla de la Suite, administrador")
        << u"ulmavera.version"_s << int(Gancho::Admin) << u"nota"_s << u"texto"_s << suya << QString();
    QTest::addRow("tabla de la Suite, base local")
        << u"ulmavera.version"_s << int(Gancho::Local) << u"nota"_s << u"texto"_s << suya << QString();
}

// The administrator opens the Suite's own table read-only: no row is added,
// changed or removed there, and a save writes nothing.
void PruebaEdicionHoja::tablaDeLaSuite()
{
    // The administrator's account is used because it is the one with the most permissions: the
    // refusal is the sheet's rule for this table and not a missing grant.
    auto h = abrir(u"ulmavera.version"_s, Gancho::Admin);
    QVERIFY(h);
    const QString suya = u"ulmavera.version es una tabla de la propia Suite: aquí solo se lee"_s;
    QVERIFY(h->soloLectura());
    QCOMPARE(h->motivo(), suya);
    QVERIFY(h->rowCount() > 0);
    const QString antes = valor(u"SELECT string_agg(v::text, ' ' ORDER BY v::text) FROM ulmavera.version v"_s).toString();
    QVERIFY(!h->fijar(0, 0, u"otra"_s));
    QCOMPARE(h->mensaje(), suya);
    // Adding and removing rows are ignored without an error, and leave nothing pending.
    h->agregarRenglon();
    h->quitarRenglon(0);
    QVERIFY(!h->hayCambios());
    // With nothing pending it returns true and starts no thread, so there is no end to wait for.
    QVERIFY(h->guardar());
    QCOMPARE(valor(u"SELECT string_agg(v::text, ' ' ORDER BY v::text) FROM ulmavera.version v"_s).toString(), antes);
}

void PruebaEdicionHoja::agregarColumna()
{
    QFETCH(QString, tabla);
    QFETCH(int, gancho);
    QFETCH(QString, nombre);
    QFETCH(QString, tipo);
    QFETCH(QString, mensaje);
    QFETCH(QString, tipoBase);
    const Gancho g = Gancho(gancho);
    auto h = hoja(g, g == Gancho::Admin ? m_admin : m_cuenta);
    QVERIFY2(abrirYEsperar(h, tabla), qPrintable(h->mensaje()));
    // The connection that changes the structure is named after the sheet's. It must be gone when
    // the call returns, whether the column was added or refused.
    const QString conexionAdmin = h->nombreConexion() + u"_admin"_s;
    // Listening starts before the call, which begins to read the table again.
    QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);
    QCOMPARE(h->agregarColumna(nombre, tipo), !tipoBase.isEmpty());
    QCOMPARE(h->mensaje(), mensaje);
    QCOMPARE(h->mensajeEsError(), tipoBase.isEmpty());
    QVERIFY(!QSqlDatabase::contains(conexionAdmin));
    if (tipoBase.isEmpty())
        return;
    // The table is read again with the new column; the words stay.
    QVERIFY2(esperarLectura(fin), qPrintable(h->mensaje()));
    // The read that follows must not replace the words that announce the column.
    QCOMPARE(h->mensaje(), mensaje);
    QVERIFY(indiceDe(*h, nombre) >= 0);
    QCOMPARE(h->columnasHoja().at(indiceDe(*h, nombre)).tipoBase, tipoBase);
    // kDatos puts rows back but not columns, so the case removes its own; several cases share
    // ed.del_depto.
    QVERIFY(m_base.ejecutar(u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(tabla, citarIdentificador(nombre))));
}

void PruebaEdicionHoja::capitanes()
{
    auto h = abrir(u"scada.trabajador"_s, Gancho::Admin);
    QVERIFY(h);
    // The rows come by id: Ana, a captain, and then Luis, an operator. Row 2 and row -1 are
    // outside the sheet and are no captain.
    QVERIFY(h->esCapitan(0));
    QVERIFY(!h->esCapitan(1));
    QVERIFY(!h->esCapitan(2));
    QVERIFY(!h->esCapitan(-1));
    // Pending edits count; the name is compared exactly.
    const int rol = indiceDe(*h, u"rol"_s);
    QVERIFY(h->fijar(0, rol, u"Capitan"_s));
    // A capital letter is enough to make it another role.
    QVERIFY(!h->esCapitan(0));
    QVERIFY(h->fijar(1, rol, u"capitan"_s));
    QVERIFY(h->esCapitan(1));

    auto otra = abrir(u"ed.personal"_s);
    QVERIFY(otra);
    // This table has a row with the role capitan as well. It does not count: captains are those of
    // scada.trabajador.
    QVERIFY(!otra->esCapitan(0));
}

void PruebaEdicionHoja::claveCapitan()
{
    auto h = abrir(u"scada.trabajador"_s, Gancho::Admin);
    QVERIFY(h);
    // Luis is an operator, so the sheet refuses without having to ask the server.
    QVERIFY(!h->fijarClaveCapitan(1, u"secreta"_s));
    QCOMPARE(h->mensaje(), u"Solo los capitanes tienen contraseña"_s);
    h->agregarRenglon();
    QVERIFY(h->fijar(2, indiceDe(*h, u"rol"_s), u"capitan"_s));
    // The row says captain but has no key in the table yet, and a password is stored under that
    // key.
    QVERIFY(!h->fijarClaveCapitan(2, u"secreta"_s));
    QCOMPARE(h->mensaje(), u"Guarda el renglón antes de ponerle contraseña"_s);

    QVERIFY2(h->fijarClaveCapitan(0, u"secreta"_s), qPrintable(h->mensaje()));
    QCOMPARE(h->mensaje(), u"Contraseña guardada para Ana"_s);
    QVERIFY(!h->mensajeEsError());
    // crypt() with the stored hash as its salt gives that same hash only for the right password,
    // so the stored one can be checked without being readable.
    QVERIFY(valor(u"SELECT hash = cripto.crypt('secreta', hash) FROM scada.clave_capitan WHERE trabajador_id = 1"_s)
                .toBool());
    // Written at once: the sheet's own pending row is still there.
    QVERIFY(h->hayCambios());

    // The base's own refusal, without its leading word.
    QVERIFY(!h->fijarClaveCapitan(0, QString()));
    QCOMPARE(h->mensaje(), u"Escribe la contraseña del capitán"_s);
    QVERIFY(h->mensajeEsError());

    // The reason that blocks writing also stops passwords, although they do not go through
    // guardar().
    auto motivo = hoja(Gancho::Admin, m_admin);
    motivo->bloqueoEscritura = u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
    QVERIFY(abrirYEsperar(motivo, u"scada.trabajador"_s));
    QVERIFY(!motivo->fijarClaveCapitan(0, u"secreta"_s));
    QCOMPARE(motivo->mensaje(), motivo->bloqueoEscritura);
}

// A copy of the plant's function that lets a failed call reach the server
// log, with a message of several lines: the log shows the statement, never
// the password, and the sheet shows only the message's first line.
void PruebaEdicionHoja::claveFueraDelRegistro()
{
    // The first line has spaces around it and the second must not be shown, so the sheet has to
    // cut and trim. Neither init() nor this case puts the former body back: a later case that sets
    // a password would call this copy.
    QVERIFY(m_base.ejecutar(uR"(
SET ROLE scada_owner;
CREATE OR REPLACE FUNCTION scada.fijar_clave_capitan(p_trabajador int, p_contrasena text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = scada, cripto, pg_catalog, pg_temp
AS $funcion$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM scada.trabajador WHERE id = p_trabajador AND rol = 'capitan') THEN
        RAISE EXCEPTION E'  Solo los capitanes tienen contraseña  \nni los operadores ni nadie más'
            USING DETAIL = 'Revisa el rol de la persona.';
    END IF;
END
$funcion$;
RESET ROLE;
)"_s));

    // The copy is sharp: a value bound by the Qt driver lands in the log.
    const QString testigo = u"testigo-"_s + QUuid::createUuid().toString(QUuid::Id128);
    {
        // A failed call made without the sheet, with a text of its own. Finding that text in the
        // log proves two things: that the log can be read here, and that it does record values
        // bound this way.
        BaseEmpresa empresa(m_base);
        QSqlDatabase db = empresa.abrirComo(m_admin);
        QSqlQuery q(db);
        QVERIFY(q.prepare(u"SELECT scada.fijar_clave_capitan(2, ?)"_s));
        q.addBindValue(testigo);
        QVERIFY(!q.exec());
    }

    auto h = abrir(u"scada.trabajador"_s, Gancho::Admin);
    QVERIFY(h);
    // The sheet takes Ana for a captain and goes on believing it, so its own check passes and the
    // refusal has to come from the server.
    QVERIFY(h->esCapitan(0));
    // Someone makes Ana an operator after the sheet read her row.
    QVERIFY(m_base.ejecutar(u"UPDATE scada.trabajador SET rol = 'operador' WHERE id = 1"_s));
    // A password that cannot be in the log for another reason.
    const QString marca = u"clave-"_s + QUuid::createUuid().toString(QUuid::Id128);
    QVERIFY(!h->fijarClaveCapitan(0, marca));
    QCOMPARE(h->mensaje(), u"Solo los capitanes tienen contraseña"_s);
    QVERIFY(!h->mensaje().contains(marca));

    QString registro;
    // The log may lag behind the answer to the client: up to 50 looks, 100 ms apart, about 5 s.
    for (int i = 0; i < 50; ++i) {
        // The log is beside the data directory: the expression takes off the path's last part, so
        // /a/datos gives /a/servidor.log.
        registro = valor(u"SELECT pg_read_file(regexp_replace(current_setting('data_directory'), '/[^/]+/?$', '') "
                         "|| '/servidor.log')"_s)
                       .toString();
        // Both have to be there before the password is looked for: the witness, and the statement
        // of the sheet's own call. Without the second, its absence could just mean that the call
        // was not logged yet.
        if (registro.contains(testigo) && registro.contains(u"fijar_clave_capitan($1::integer, $2::text)"_s))
            break;
        QThread::msleep(100);
    }
    QVERIFY2(registro.contains(testigo), "el registro del servidor no se pudo leer");
    QVERIFY(registro.contains(u"fijar_clave_capitan($1::integer, $2::text)"_s));
    QVERIFY(!registro.contains(marca));
}

// Each copy of the password the sheet keeps or takes (its own, an
// opening's thread's, a save's thread's, a new column's connection's) is
// zeros once it is done with; the text it came from is untouched. A save and
// a new column each read the table again, with a copy of their own.
void PruebaEdicionHoja::copiaDeClaveBorrada_data()
{
    QTest::addColumn<QString>("copia");
    // The copies wiped after the opening's own, which every case has.
    QTest::addColumn<int>("copias");
    QTest::addRow("de la hoja") << u"hoja"_s << 0;
    // One for the save's thread and one for the read that follows it.
    QTest::addRow("del guardado") << u"guardado"_s << 2;
    QTest::addRow("de la columna agregada") << u"columna"_s << 2;
}

void PruebaEdicionHoja::copiaDeClaveBorrada()
{
    QFETCH(QString, copia);
    QFETCH(int, copias);
    const QString origen = m_base.claveRoles();
    // Built from the characters, so it has memory of its own: a plain copy would share that of
    // `origen`, and the checks on `clave` would say nothing about this one.
    const QString clave(origen.constData(), origen.size());
    VigiaClave vigia;
    if (copia == u"hoja") {
        ConexionBd conexion = m_base.conexion();
        conexion.usuario = m_cuenta;
        ModeloHoja h(conexion, clave);
        // The sheet did not keep a share of this text's memory but took a copy, which it can wipe
        // without touching the caller's.
        QVERIFY(clave.isDetached());
        QVERIFY2(abrirYEsperar(&h, u"ed.padre"_s), qPrintable(h.mensaje()));
        // The opening's copy, wiped when its read ended.
        QCOMPARE(vigia.veces(), 1);
    } else {
        auto h = abrir(copia == u"guardado" ? u"ed.padre"_s : u"ed.del_depto"_s);
        QVERIFY(h);
        // The opening's copy is wiped already, before the case's own work begins, so what comes
        // later can be counted from 1.
        QCOMPARE(vigia.veces(), 1);
        if (copia == u"guardado") {
            QVERIFY(h->fijar(0, 1, u"otro"_s));
            QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
        } else {
            QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);
            QVERIFY2(h->agregarColumna(u"nota"_s, u"texto"_s), qPrintable(h->mensaje()));
            QVERIFY2(esperarLectura(fin), qPrintable(h->mensaje()));
            QVERIFY(m_base.ejecutar(u"ALTER TABLE ed.del_depto DROP COLUMN nota"_s));
        }
        // Wiped when the work is done, not when the sheet goes.
        QCOMPARE(vigia.veces(), 1 + copias);
    }
    vigia.soltar();
    // The sheet's own copy, where it was given one, goes with it.
    QCOMPARE(vigia.veces(), (copia == u"hoja" ? 2 : 1) + copias);
    // As many zeros as the password has characters: it was overwritten in full and not just
    // shortened.
    QCOMPARE(vigia.ultima(), QString(clave.size(), QChar(0)));
    QVERIFY(!clave.contains(QChar(0)));
}

// An application without windows is enough: the cases need an event loop for the signals of reads
// and saves, and no screen.
QTEST_GUILESS_MAIN(PruebaEdicionHoja)
#include "PruebaEdicionHoja.moc"
