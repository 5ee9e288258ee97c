// The values of a table as the server has them, through a sheet on a real
// company base and its export: a sort by a column of numbers, dates or times
// gives the order of the server's ORDER BY on the same rows; a domain is
// read, shown, copied, filtered, sorted and exported as its base type; what
// no Qt type holds (a date at infinity, an oid past 2^31, a numeric past a
// double, an offset with seconds) stays the server's; and no export writes
// two values of a column as one.
#include "BaseEmpresa.h"
#include "abrirYEsperar.h"
#include "ZonasPrueba.h"
#include "hoja/ExportadorHoja.h"
#include "hoja/ModeloHoja.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kTablas = uR"(
CREATE SCHEMA val;
GRANT USAGE ON SCHEMA val TO PUBLIC;
CREATE DOMAIN val.d_bytea AS bytea;
CREATE DOMAIN val.d_ts AS timestamptz;
CREATE DOMAIN val.d_time AS time;
CREATE DOMAIN val.d_num AS numeric;
CREATE DOMAIN val.d_int8 AS int8;
CREATE DOMAIN val.d_num2 AS val.d_num CHECK (VALUE IS DISTINCT FROM -1);
-- Cells the driver reads as values beside cells it leaves as the server's
-- text (a fraction below the millisecond, infinity, BC, a year past 9999),
-- numbers a double does not tell apart, NaN, NULL and ties.
CREATE TABLE val.orden (id int PRIMARY KEY, nota text, ts timestamptz, tsn timestamp, h time, htz timetz, d date,
    num numeric, f8 float8, f4 float4, n8 int8, dts val.d_ts, dnum val.d_num2);
INSERT INTO val.orden (id, ts, tsn, h, htz, d, num, f8, f4, n8) VALUES
  (1, '2026-03-02 10:00:00+00', '2026-03-02 10:00:00', '10:00', '10:00+02', '2026-03-02', -5, -5, 0.1,
   9223372036854775807),
  (2, '2026-03-02 09:00:00.123456+00', '2026-03-02 09:00:00.123456', '09:00:00.123456', '08:00+00', 'infinity',
   100, 100, 'NaN', -9223372036854775808),
  (3, '2026-03-02 08:00:00+00', '2026-03-02 08:00:00', '08:00', '10:00+05:30', '-infinity',
   12345678901234567890.1, 'NaN', 3.4e38, 9007199254740993),
  (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (5, 'infinity', 'infinity', '24:00:00', '23:59:59.9996-05', '0044-03-15 BC', 12345678901234567890.2,
   'Infinity', -1, 9007199254740992),
  (6, '-infinity', '-infinity', '00:00', '00:00-03:30', '0001-01-01', 'NaN', '-Infinity', 1.17549435e-38, 0),
  (7, '0044-03-15 12:00:00+00 BC', '0044-03-15 12:00:00 BC', '23:59:59.9996', '12:00:00.5+00', '0001-12-31 BC',
   'Infinity', 0.30000000000000004, 16777217, -1),
  (8, '2026-03-02 10:00:00.0004+00', '2026-03-02 10:00:00.0004', '10:00:00.0004', '08:00:00.0001+00',
   '12345-01-01', '-Infinity', 0.3, 16777216, 1),
  (9, '2026-03-02 09:59:59.9996+00', '2026-03-02 09:59:59.9996', '09:59:59.9996', '09:00+01', '9999-12-31',
   0.30000000000000004, -0, 'Infinity', 100),
  (10, '12345-01-01 00:00:00+00', '12345-01-01 00:00:00', '12:00:00.5', '12:00+12', '2026-03-01', 0.3, 0,
   0.100000001, 99),
  (11, '1850-06-15 12:00:00+00', '1850-06-15 12:00:00', '00:00:00.000001', '11:00+12', '1850-06-15',
   ('0.' || repeat('0', 399) || '1')::numeric, 1.7976931348623157e308, -0, 9223372036854775806),
  (12, '2026-03-02 10:00:00+00', '2026-03-02 10:00:00', '10:00', '10:00+02', '2026-03-02', -5.000,
   4.9e-324, 0, 0);
UPDATE val.orden SET dts = ts, dnum = num;
-- Each domain beside its base type, holding the same values.
CREATE TABLE val.dom (id int PRIMARY KEY, nota text, by bytea, dby val.d_bytea, ts timestamptz, dts val.d_ts,
    h time, dh val.d_time, num numeric, dnum val.d_num, n8 int8, dn8 val.d_int8, nn numeric, dnn val.d_num2);
INSERT INTO val.dom (id, by, ts, h, num, n8, nn) VALUES
  (1, '\x00ff', '2020-06-15 12:34:56.789123+00', '12:00:00.5', 12345678901234567890.123, 9007199254740993, 'NaN'),
  (2, '\x89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001049444154789c63f8cfc000470cc47100ae930ff1d05f239e0000000049454e44ae426082',
   '2020-06-15 12:34:56+00', '06:00', -5, -9223372036854775808, 0.30000000000000004),
  (3, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, '\x', 'infinity', '24:00:00', 'Infinity', 0, 0.3),
  (5, '\x3d312b31', '0044-03-15 12:00:00+00 BC', '23:59:59.9996', 0.1, 42, ('0.' || repeat('0', 399) || '1')::numeric);
UPDATE val.dom SET dby = by, dts = ts, dh = h, dnum = num, dn8 = n8, dnn = nn;
-- A table keyed by a domain, its keys beyond what a QDateTime holds.
CREATE TABLE val.llave_dom (k val.d_ts PRIMARY KEY, nota text);
INSERT INTO val.llave_dom VALUES ('2026-03-02 13:00:45.123456+00', 'a'), ('infinity', 'b'),
    ('0044-03-15 12:00:00+00 BC', 'c'), ('2026-03-02 13:00:45+00', 'd');
-- What no Qt type holds of a date, an oid or a numeric.
CREATE TABLE val.servidor (id int PRIMARY KEY, nota text, d date, o oid, num numeric);
INSERT INTO val.servidor VALUES
  (1, 'a', 'infinity', 4294967295, 12345678901234567890.123),
  (2, 'a', '-infinity', 2147483648, repeat('9', 400)::numeric),
  (3, 'a', '0044-03-15 BC', 3000000000, ('0.' || repeat('0', 399) || '1')::numeric),
  (4, 'a', '12345-01-01', 0, 0.30000000000000004),
  (5, 'a', '2026-03-02', 4294967294, -0.000);
-- Moments before the zones took whole minutes: the server names their offset
-- with seconds (Mexico City's -06:36:36, Tokyo's +09:18:59).
CREATE TABLE val.lmt (id int PRIMARY KEY, nota text, ts timestamptz);
INSERT INTO val.lmt VALUES (1, 'a', '1850-06-15 12:00:00.5+00'), (2, 'a', '1910-06-15 12:00:00+00');
-- Values an export must keep apart.
CREATE TABLE val.distintos (id int PRIMARY KEY, num numeric, f8 float8, t text);
INSERT INTO val.distintos VALUES
  (1, 0.3, 0.3, 'A'),
  (2, 0.30000000000000004, 0.30000000000000004, '_x0041_'),
  (3, 1234567890123456789012345678901234567890123, 1.7976931348623157e308, E'a\rb'),
  (4, 1234567890123456789012345678901234567890124, 1.79769313486232e307, 'a_x000D_b'),
  (5, 12345678901234.5, 1e300, '_x005F_x0041_');
-- A column of each kind, its empty cells first, in the middle and last.
CREATE TABLE val.clases (id int PRIMARY KEY, t text, b bool, u uuid, j jsonb, n int, f float8, num numeric,
                         ts timestamptz, h time, d date, by bytea);
INSERT INTO val.clases VALUES
  (1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (2, 'beta', true, 'b0000000-0000-0000-0000-000000000002', '{"b": 1}', 5, 2.5, 2.5, '2026-03-02 10:00+00',
   '10:00', '2026-03-02', '\x02'),
  (3, 'Alfa', false, 'a0000000-0000-0000-0000-000000000003', '[1]', -3, -1.5, -1.5, '2026-03-01 10:00+00',
   '08:00', '2026-03-01', '\x01'),
  (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (5, 'ñu', true, 'c0000000-0000-0000-0000-000000000005', '"x"', 5, 10, 10, '2026-03-03 10:00+00', '23:00',
   '2026-03-03', '\x0a'),
  (6, '', false, '00000000-0000-0000-0000-000000000006', '{}', 0, 0, 0, '2026-03-02 09:00+00', '00:00',
   '2025-12-31', '\x'),
  (7, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA val TO PUBLIC;
)"_s;

// The cells of a CSV or XLSX file as a spreadsheet reads them: per row a list
// of cells, each null or "kind:text" with the kinds s (text, the format's
// escapes read), n (a number, in Python's shortest form), b (Sí or No), d (a
// date and time to the second) and h (a time).
const char kLector[] = R"(
import csv, datetime, json, sys
ruta = sys.argv[1]
filas = []
if ruta.endswith(".csv"):
    with open(ruta, newline="", encoding="utf-8-sig") as f:
        filas = [["s:" + v for v in fila] for fila in csv.reader(f)]
else:
    import openpyxl
    from openpyxl.utils.escape import unescape
    for fila in openpyxl.load_workbook(ruta).worksheets[0].iter_rows(values_only=True):
        celdas = []
        for v in fila:
            if v is None:
                celdas.append(None)
            elif isinstance(v, bool):
                celdas.append("b:" + ("Sí" if v else "No"))
            elif isinstance(v, (int, float)):
                celdas.append("n:" + repr(float(v)))
            elif isinstance(v, datetime.datetime):
                celdas.append("d:" + v.strftime("%Y-%m-%d %H:%M:%S"))
            elif isinstance(v, datetime.time):
                celdas.append("h:" + v.strftime("%H:%M:%S"))
            else:
                celdas.append("s:" + unescape(str(v)))
        filas.append(celdas)
print(json.dumps(filas))
)";

// Column `nombre` of every data row of a file, a null cell as "-".
QStringList columnaDeArchivo(const QString &ruta, const QString &nombre)
{
    QProcess p;
    p.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kLector), ruta});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    const QJsonArray filas = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    const QJsonArray encabezado = filas.at(0).toArray();
    qsizetype c = -1;
    for (qsizetype i = 0; i < encabezado.size(); ++i) {
        if (encabezado.at(i).toString() == u"s:"_s + nombre)
            c = i;
    }
    QStringList celdas;
    for (qsizetype r = 1; r < filas.size() && c >= 0; ++r) {
        const QJsonValue v = filas.at(r).toArray().at(c);
        celdas.append(v.isString() ? v.toString() : u"-"_s);
    }
    return celdas;
}

int indiceDe(const ModeloHoja &hoja, const QString &nombre)
{
    for (int i = 0; i < hoja.columnasHoja().size(); ++i) {
        if (hoja.columnasHoja().at(i).nombre == nombre)
            return i;
    }
    return -1;
}

// The ids of the sheet's rows, in its order.
QString ids(const ModeloHoja &hoja)
{
    QStringList lista;
    for (const FilaHoja &f : hoja.filasHoja())
        lista.append(f.valores.value(0).toString());
    return lista.join(u',');
}

bool guardarYEsperar(ModeloHoja &hoja)
{
    QSignalSpy fin(&hoja, &ModeloHoja::guardarTerminado);
    if (!hoja.guardar())
        return false;
    if (!hoja.guardando())
        return fin.isEmpty() || fin.constLast().constFirst().toBool();
    return fin.wait(60000) && fin.constLast().constFirst().toBool();
}

}  // namespace

class PruebaValoresHoja : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ordenComoElServidor_data();
    void ordenComoElServidor();
    void ordenDeLoEscrito_data();
    void ordenDeLoEscrito();
    void vaciosAlFinal_data();
    void vaciosAlFinal();
    void vaciosEscritos_data();
    void vaciosEscritos();
    void dominios_data();
    void dominios();
    void dominiosExportados_data();
    void dominiosExportados();
    void llaveDeDominio();
    void textoDelServidor_data();
    void textoDelServidor();
    void desfaseConSegundos_data();
    void desfaseConSegundos();
    void exportarDistintos_data();
    void exportarDistintos();

private:
    std::unique_ptr<ModeloHoja> abrir(const QString &tabla);
    QString exportar(ModeloHoja &hoja, const QString &formato);
    QString valor(const QString &sql);

    BaseDePrueba m_base{u"valores_hoja"_s};
    ZonasPrueba m_zonas;
    QString m_admin;
    QTemporaryDir m_dir;
};

void PruebaValoresHoja::initTestCase()
{
    REQUIERE_BASE(m_base);
    QVERIFY(m_dir.isValid());
    // This PC east of Greenwich and the server in a zone whose old moments
    // carry an offset with seconds. The runner gives other pairs.
    m_zonas = ZonasPrueba::deLaCorrida(u"Asia/Tokyo"_s, u"America/Mexico_City"_s);
    QVERIFY(m_zonas.aplicar(m_base));
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!m_admin.isEmpty());
    QVERIFY(m_base.ejecutar(kTablas));
}

// As the company's administrator, who may copy and export.
std::unique_ptr<ModeloHoja> PruebaValoresHoja::abrir(const QString &tabla)
{
    ConexionBd conexion = m_base.conexion();
    conexion.usuario = m_admin;
    auto h = std::make_unique<ModeloHoja>(conexion, QString());
    const QString clave = m_base.claveRoles();
    h->contrasenaLocal = [clave] { return clave; };
    h->contrasenaAdmin = [clave] { return clave; };
    if (!abrirYEsperar(h, tabla)) {
        qWarning().noquote() << tabla << h->mensaje();
        return nullptr;
    }
    return h;
}

QString PruebaValoresHoja::exportar(ModeloHoja &hoja, const QString &formato)
{
    static int vuelta = 0;
    const QString ruta = m_dir.filePath(u"exportada%1.%2"_s.arg(++vuelta).arg(formato));
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    e.exportar(&hoja, QUrl::fromLocalFile(ruta), formato);
    if (!terminado.wait(60000) || !terminado.first().at(0).toBool()) {
        qWarning().noquote() << e.mensaje();
        return {};
    }
    return ruta;
}

QString PruebaValoresHoja::valor(const QString &sql)
{
    QSqlQuery q(m_base.superusuario());
    if (!q.exec(sql) || !q.next()) {
        qWarning().noquote() << sql << q.lastError().text();
        return {};
    }
    return q.value(0).toString();
}

void PruebaValoresHoja::ordenComoElServidor_data()
{
    QTest::addColumn<QString>("columna");
    for (const QString &c : {u"ts"_s, u"tsn"_s, u"h"_s, u"htz"_s, u"d"_s, u"num"_s, u"f8"_s, u"f4"_s, u"n8"_s,
                             u"dts"_s, u"dnum"_s})
        QTest::addRow("%s", qPrintable(c)) << c;
}

// A sheet sorted by a column gives the server's ascending order of it; rows
// of equal values keep the order they had, the key's.
void PruebaValoresHoja::ordenComoElServidor()
{
    QFETCH(QString, columna);
    auto h = abrir(u"val.orden"_s);
    QVERIFY(h);
    QCOMPARE(ids(*h), u"1,2,3,4,5,6,7,8,9,10,11,12"_s);
    h->ordenarPor(indiceDe(*h, columna));
    QCOMPARE(ids(*h), valor(u"SELECT string_agg(id::text, ',' ORDER BY %1, id) FROM val.orden"_s.arg(columna)));
    // Sorted again, the same.
    h->ordenarPor(indiceDe(*h, columna));
    QCOMPARE(ids(*h), valor(u"SELECT string_agg(id::text, ',' ORDER BY %1, id) FROM val.orden"_s.arg(columna)));
}

// Typed values (a date-time, a time, a double, a numeric's own digits) sort
// among the values read as the server orders them once saved.
void PruebaValoresHoja::ordenDeLoEscrito_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("enVacio");  // typed into row 4, NULL until then
    QTest::addColumn<QString>("enNuevo");  // typed into a new row 13
    QTest::addRow("con zona") << u"ts"_s << u"2026-03-02T09:00:00.123Z"_s << u"2026-03-02T10:00:00Z"_s;
    QTest::addRow("sin zona") << u"tsn"_s << u"2026-03-02 09:00:00.123"_s << u"2026-03-02 10:00"_s;
    QTest::addRow("hora") << u"h"_s << u"9:00:00"_s << u"10:00"_s;
    QTest::addRow("hora con zona") << u"htz"_s << u"10:00+02"_s << u"08:00Z"_s;
    QTest::addRow("numérico") << u"num"_s << u"12345678901234567890.15"_s << u"-5"_s;
    QTest::addRow("doble") << u"f8"_s << u"0.30000000000000004"_s << u"0.3"_s;
    QTest::addRow("entero") << u"n8"_s << u"9007199254740993"_s << u"-1"_s;
}

void PruebaValoresHoja::ordenDeLoEscrito()
{
    QFETCH(QString, columna);
    QFETCH(QString, enVacio);
    QFETCH(QString, enNuevo);
    const QString deshacer = u"DELETE FROM val.orden WHERE id = 13; UPDATE val.orden SET %1 = NULL WHERE id = 4"_s;
    QVERIFY(m_base.ejecutar(deshacer.arg(columna)));
    auto h = abrir(u"val.orden"_s);
    QVERIFY(h);
    const int c = indiceDe(*h, columna);
    QVERIFY2(h->fijar(h->filaDeClave(4), c, enVacio), qPrintable(h->mensaje()));
    h->agregarRenglon();
    QVERIFY(h->fijar(12, 0, u"13"_s));
    QVERIFY2(h->fijar(12, c, enNuevo), qPrintable(h->mensaje()));
    h->ordenarPor(c);
    const QString enLaHoja = ids(*h);
    QVERIFY2(guardarYEsperar(*h), qPrintable(h->mensaje()));
    const QString orden = valor(u"SELECT string_agg(id::text, ',' ORDER BY %1, id) FROM val.orden"_s.arg(columna));
    QVERIFY(m_base.ejecutar(deshacer.arg(columna)));
    QCOMPARE(enLaHoja, orden);
}

// The server's order of a column, its NULLs last: texts by their codes,
// as the sheet compares them.
QString ordenDelServidor(const QString &columna)
{
    const QString clave = columna == u"t"_s   ? u"t COLLATE \"C\""_s
                          : columna == u"j"_s ? u"j::text COLLATE \"C\""_s
                                              : columna;
    return u"SELECT string_agg(id::text, ',' ORDER BY %1 NULLS LAST, id) FROM val.clases"_s.arg(clave);
}

void PruebaValoresHoja::vaciosAlFinal_data()
{
    QTest::addColumn<QString>("columna");
    for (const QString &c : {u"t"_s, u"b"_s, u"u"_s, u"j"_s, u"n"_s, u"f"_s, u"num"_s, u"ts"_s, u"h"_s, u"d"_s,
                             u"by"_s})
        QTest::addRow("%s", qPrintable(c)) << c;
}

// Whatever its kind, a column sorted puts its empty cells after its values,
// as the server does, wherever they were.
void PruebaValoresHoja::vaciosAlFinal()
{
    QFETCH(QString, columna);
    auto h = abrir(u"val.clases"_s);
    QVERIFY(h);
    h->ordenarPor(indiceDe(*h, columna));
    QCOMPARE(ids(*h), valor(ordenDelServidor(columna)));
}

void PruebaValoresHoja::vaciosEscritos_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("enVacio");  // typed into row 4, empty until then
    QTest::addColumn<QString>("enNuevo");  // typed into a new row 8
    QTest::addRow("texto") << u"t"_s << u"Beta"_s << u"alfa"_s;
    QTest::addRow("sí o no") << u"b"_s << u"no"_s << u"sí"_s;
    QTest::addRow("entero") << u"n"_s << u"4"_s << u"-7"_s;
    QTest::addRow("doble") << u"f"_s << u"2.4"_s << u"1e3"_s;
    QTest::addRow("numérico") << u"num"_s << u"2.4"_s << u"-0.5"_s;
    QTest::addRow("fecha y hora") << u"ts"_s << u"2026-03-02T09:30:00Z"_s << u"2026-03-04T00:00:00Z"_s;
    QTest::addRow("hora") << u"h"_s << u"09:00"_s << u"23:30"_s;
}

// Cells emptied by typing go last with those read empty, and typed values
// sort among the read ones as the server orders the column once saved.
void PruebaValoresHoja::vaciosEscritos()
{
    QFETCH(QString, columna);
    QFETCH(QString, enVacio);
    QFETCH(QString, enNuevo);
    auto h = abrir(u"val.clases"_s);
    QVERIFY(h);
    const int c = indiceDe(*h, columna);
    const QString antes2 = valor(u"SELECT %1::text FROM val.clases WHERE id = 2"_s.arg(columna));
    // Row 2 emptied, row 4 given a value, a new row 8 with one.
    QVERIFY2(h->fijar(h->filaDeClave(2), c, u""_s), qPrintable(h->mensaje()));
    QVERIFY2(h->fijar(h->filaDeClave(4), c, enVacio), qPrintable(h->mensaje()));
    h->agregarRenglon();
    const int nueva = h->rowCount() - 1;
    QVERIFY(h->fijar(nueva, 0, u"8"_s));
    QVERIFY2(h->fijar(nueva, c, enNuevo), qPrintable(h->mensaje()));
    h->ordenarPor(c);
    const QString enLaHoja = ids(*h);
    // Sorted again from another order, the same.
    h->ordenarPor(0);
    h->ordenarPor(c);
    QCOMPARE(ids(*h), enLaHoja);
    QVERIFY2(guardarYEsperar(*h), qPrintable(h->mensaje()));
    const QString orden = valor(ordenDelServidor(columna));
    QVERIFY(m_base.ejecutar(u"DELETE FROM val.clases WHERE id = 8; UPDATE val.clases SET %1 = NULL WHERE id = 4; "
                            "UPDATE val.clases SET %1 = %2 WHERE id = 2"_s.arg(columna, u"'"_s + antes2 + u"'"_s)));
    QCOMPARE(enLaHoja, orden);
}

void PruebaValoresHoja::dominios_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("dominio");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QVariantList>("valores");
    QTest::addRow("bytea") << u"by"_s << u"dby"_s << u"contiene"_s << QVariantList{u"ff"_s};
    QTest::addRow("timestamptz") << u"ts"_s << u"dts"_s << u"entre"_s << QVariantList{u"2020-06-01"_s, u"2020-06-30"_s};
    QTest::addRow("time") << u"h"_s << u"dh"_s << u"contiene"_s << QVariantList{u"12"_s};
    QTest::addRow("numeric") << u"num"_s << u"dnum"_s << u"mayor"_s << QVariantList{0};
    QTest::addRow("int8") << u"n8"_s << u"dn8"_s << u"menor"_s << QVariantList{1};
    QTest::addRow("dominio de dominio") << u"nn"_s << u"dnn"_s << u"mayor"_s << QVariantList{u"0.3"_s};
}

// A domain's column shows, copies, pastes back, filters and sorts as a column
// of its base type holding the same values; it stays "otro", no one types
// into it, and a save of another column leaves it as it was.
void PruebaValoresHoja::dominios()
{
    QFETCH(QString, base);
    QFETCH(QString, dominio);
    QFETCH(QString, filtro);
    QFETCH(QVariantList, valores);
    auto h = abrir(u"val.dom"_s);
    QVERIFY(h);
    const int b = indiceDe(*h, base);
    const int d = indiceDe(*h, dominio);
    const ColumnaHoja cb = h->columnasHoja().at(b);
    const ColumnaHoja cd = h->columnasHoja().at(d);
    QCOMPARE(cd.tipo, u"otro"_s);
    QVERIFY(!cd.editable);

    for (int r = 0; r < h->rowCount(); ++r) {
        for (int rol : {int(Qt::DisplayRole), int(ModeloHoja::RolValor), int(ModeloHoja::RolImagen)}) {
            QCOMPARE(h->index(r, d).data(rol), h->index(r, b).data(rol));
        }
    }
    const int ultima = h->rowCount() - 1;
    const QString copia = h->copiarRango(0, d, ultima, d);
    QCOMPARE(copia, h->copiarRango(0, b, ultima, b));

    // Pasted back where it was, nothing changes; a save of another column
    // leaves the domain's values as they were.
    const QString columnas = u"SELECT string_agg(%1::text, ' ' ORDER BY id) FROM val.dom"_s.arg(dominio);
    const QString antes = valor(columnas);
    const QVariantMap r = h->pegarTexto(0, d, copia);
    QCOMPARE(r.value(u"errores"_s).toStringList(), QStringList());
    QVERIFY(!h->hayCambios());
    for (int i = 0; i <= ultima; ++i)
        QVERIFY2(h->fijar(i, indiceDe(*h, u"nota"_s), u"editada"_s), qPrintable(h->mensaje()));
    QVERIFY2(guardarYEsperar(*h), qPrintable(h->mensaje()));
    QCOMPARE(valor(columnas), antes);
    QCOMPARE(h->copiarRango(0, d, ultima, d), copia);

    // Sorted by either, the same rows in the same order.
    h->ordenarPor(b);
    const QString porBase = ids(*h);
    QVERIFY(abrirYEsperar(h, u"val.dom"_s));
    h->ordenarPor(d);
    QCOMPARE(ids(*h), porBase);

    // Filtered alike: the same rows, or the same refusal.
    const bool conBase = filtrarYEsperar(h, b, filtro, valores);
    const QString mensajeBase = h->mensaje();
    const QString filasBase = ids(*h);
    QCOMPARE(quitarFiltroYEsperar(h, b), conBase);
    QCOMPARE(filtrarYEsperar(h, d, filtro, valores), conBase);
    QCOMPARE(h->mensaje(), QString(mensajeBase).replace(base, dominio));
    QCOMPARE(ids(*h), filasBase);
    // The screen offers the filters of that kind.
    QCOMPARE(h->columnas().at(d).toMap().value(u"tipoValor"_s).toString(), cb.tipo);
}

void PruebaValoresHoja::dominiosExportados_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addRow("csv") << u"csv"_s;
    QTest::addRow("xlsx") << u"xlsx"_s;
}

// Exported, a domain's column holds what its base type's column holds.
void PruebaValoresHoja::dominiosExportados()
{
    QFETCH(QString, formato);
    auto h = abrir(u"val.dom"_s);
    QVERIFY(h);
    const QString ruta = exportar(*h, formato);
    QVERIFY(!ruta.isEmpty());
    const QList<std::pair<QString, QString>> pares = {{u"by"_s, u"dby"_s}, {u"ts"_s, u"dts"_s}, {u"h"_s, u"dh"_s},
                                                      {u"num"_s, u"dnum"_s}, {u"n8"_s, u"dn8"_s}, {u"nn"_s, u"dnn"_s}};
    for (const auto &[base, dominio] : pares) {
        const QStringList deBase = columnaDeArchivo(ruta, base);
        QCOMPARE(deBase.size(), 5);
        QCOMPARE(columnaDeArchivo(ruta, dominio), deBase);
    }
}

// A row keyed by a domain is found again by its key when another column is
// saved, a key past what a QDateTime holds included.
void PruebaValoresHoja::llaveDeDominio()
{
    const QString claves = u"SELECT string_agg(k::text, ' ' ORDER BY k) FROM val.llave_dom"_s;
    const QString antes = valor(claves);
    auto h = abrir(u"val.llave_dom"_s);
    QVERIFY(h);
    QVERIFY(!h->soloLectura());
    for (int i = 0; i < h->rowCount(); ++i)
        QVERIFY2(h->fijar(i, 1, u"nueva %1"_s.arg(i)), qPrintable(h->mensaje()));
    QVERIFY2(guardarYEsperar(*h), qPrintable(h->mensaje()));
    QCOMPARE(valor(claves), antes);
    QCOMPARE(valor(u"SELECT count(*) FROM val.llave_dom WHERE nota LIKE 'nueva %'"_s), u"4"_s);
}

// What the driver would lose is held as the server wrote it: shown, copied,
// kept by the sheet's own value, and left as it was by a save of another
// column of its row.
void PruebaValoresHoja::textoDelServidor_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("comoSeMuestra");  // false: the value is the server's text, the cell shows 12 digits
    QTest::addRow("fecha infinita") << u"d"_s << 1 << true;
    QTest::addRow("fecha menos infinita") << u"d"_s << 2 << true;
    QTest::addRow("fecha antes de Cristo") << u"d"_s << 3 << true;
    QTest::addRow("fecha del año 12345") << u"d"_s << 4 << true;
    QTest::addRow("oid 2^32 - 1") << u"o"_s << 1 << true;
    QTest::addRow("oid 2^31") << u"o"_s << 2 << true;
    QTest::addRow("oid 3000000000") << u"o"_s << 3 << true;
    QTest::addRow("numérico de 23 cifras") << u"num"_s << 1 << false;
    QTest::addRow("numérico de 400 cifras") << u"num"_s << 2 << false;
    QTest::addRow("numérico más chico que un doble") << u"num"_s << 3 << false;
    QTest::addRow("numérico de 17 cifras") << u"num"_s << 4 << false;
}

void PruebaValoresHoja::textoDelServidor()
{
    QFETCH(QString, columna);
    QFETCH(int, id);
    QFETCH(bool, comoSeMuestra);
    const QString leer = u"SELECT %1::text FROM val.servidor WHERE id = %2"_s.arg(columna).arg(id);
    const QString delServidor = valor(leer);
    auto h = abrir(u"val.servidor"_s);
    QVERIFY(h);
    const int c = indiceDe(*h, columna);
    const int fila = h->filaDeClave(id);
    QVERIFY(fila >= 0);
    QCOMPARE(h->index(fila, c).data(ModeloHoja::RolValor).toString(), delServidor);
    if (comoSeMuestra) {
        QCOMPARE(h->index(fila, c).data().toString(), delServidor);
        QCOMPARE(h->copiarRango(fila, c, fila, c), delServidor);
    }
    QVERIFY(h->fijar(fila, indiceDe(*h, u"nota"_s), u"editada"_s));
    QVERIFY2(guardarYEsperar(*h), qPrintable(h->mensaje()));
    QCOMPARE(valor(leer), delServidor);
    QCOMPARE(h->index(h->filaDeClave(id), c).data(ModeloHoja::RolValor).toString(), delServidor);
}

void PruebaValoresHoja::desfaseConSegundos_data()
{
    QTest::addColumn<int>("id");
    QTest::addRow("1850") << 1;
    QTest::addRow("1910") << 2;
}

// A moment the server writes with an offset of hours, minutes and seconds is
// shown in this PC's time, pasted back unchanged, kept by a save of another
// column and exported in this PC's time, as the server computes it.
void PruebaValoresHoja::desfaseConSegundos()
{
    QFETCH(int, id);
    // Every server zone of the runner's pairs names the 1850 moment so.
    QVERIFY(QRegularExpression(u"[+-]\\d\\d:\\d\\d:\\d\\d$"_s)
                .match(valor(u"SELECT ts::text FROM val.lmt WHERE id = 1"_s))
                .hasMatch());
    const QString local = u"(SELECT ts AT TIME ZONE '%1' FROM val.lmt WHERE id = %2)"_s.arg(m_zonas.pc).arg(id);
    auto h = abrir(u"val.lmt"_s);
    QVERIFY(h);
    const int c = indiceDe(*h, u"ts"_s);
    const int fila = h->filaDeClave(id);
    QCOMPARE(h->index(fila, c).data().toString(), valor(u"SELECT to_char(%1, 'YYYY-MM-DD HH24:MI')"_s.arg(local)));
    const QDateTime momento = h->index(fila, c).data(ModeloHoja::RolValor).toDateTime();
    QVERIFY(momento.isValid());
    QCOMPARE(QString::number(momento.toMSecsSinceEpoch()),
             valor(u"SELECT (extract(epoch FROM ts) * 1000)::bigint FROM val.lmt WHERE id = %1"_s.arg(id)));

    const QString copia = h->copiarRango(fila, c, fila, c);
    const QVariantMap r = h->pegarTexto(fila, c, copia);
    QCOMPARE(r.value(u"errores"_s).toStringList(), QStringList());
    QVERIFY(!h->hayCambios());
    const QString guardado = valor(u"SELECT ts::text FROM val.lmt WHERE id = %1"_s.arg(id));
    QVERIFY(h->fijar(fila, indiceDe(*h, u"nota"_s), u"editada"_s));
    QVERIFY2(guardarYEsperar(*h), qPrintable(h->mensaje()));
    QCOMPARE(valor(u"SELECT ts::text FROM val.lmt WHERE id = %1"_s.arg(id)), guardado);

    const QString segundos = valor(u"SELECT to_char(%1, 'YYYY-MM-DD HH24:MI:SS')"_s.arg(local));
    const QString csv = exportar(*h, u"csv"_s);
    QVERIFY(!csv.isEmpty());
    QCOMPARE(columnaDeArchivo(csv, u"ts"_s).value(id - 1), u"s:"_s + segundos);
    // Excel shows dates from 1900 on: an earlier one is the same text.
    const QString xlsx = exportar(*h, u"xlsx"_s);
    QVERIFY(!xlsx.isEmpty());
    const bool fecha = segundos.left(4).toInt() >= 1900;
    QCOMPARE(columnaDeArchivo(xlsx, u"ts"_s).value(id - 1), (fecha ? u"d:"_s : u"s:"_s) + segundos);
}

void PruebaValoresHoja::exportarDistintos_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addRow("csv") << u"csv"_s;
    QTest::addRow("xlsx") << u"xlsx"_s;
}

// No two values of a column are written as one: a numeric past 15 digits and
// a double past what 15 digits give back keep their own digits, a text that
// holds what reads as an escape of XLSX shows as written. In XLSX what a
// number cell holds alone stays a number.
void PruebaValoresHoja::exportarDistintos()
{
    QFETCH(QString, formato);
    const bool csv = formato == u"csv"_s;
    auto h = abrir(u"val.distintos"_s);
    QVERIFY(h);
    const QString ruta = exportar(*h, formato);
    QVERIFY(!ruta.isEmpty());
    const QStringList num = columnaDeArchivo(ruta, u"num"_s);
    const QStringList f8 = columnaDeArchivo(ruta, u"f8"_s);
    const QStringList t = columnaDeArchivo(ruta, u"t"_s);
    const QString clave = u"123456789012345678901234567890123456789012"_s;
    // A number cell where it holds the value alone; CSV has only texts.
    const QString numero = csv ? u"s:"_s : u"n:"_s;
    QCOMPARE(num, (QStringList{numero + u"0.3"_s, u"s:0.30000000000000004"_s, u"s:"_s + clave + u'3',
                               u"s:"_s + clave + u'4', numero + u"12345678901234.5"_s}));
    QCOMPARE(f8, (QStringList{numero + u"0.3"_s, u"s:0.30000000000000004"_s, u"s:1.7976931348623157e+308"_s,
                              numero + u"1.79769313486232e+307"_s, numero + u"1e+300"_s}));
    // Each as the server holds it, read back as a number by whoever opens it.
    for (int i = 0; i < f8.size(); ++i) {
        const QString servidor = valor(u"SELECT f8::text FROM val.distintos WHERE id = %1"_s.arg(i + 1));
        QCOMPARE(f8.at(i).mid(2).toDouble(), servidor.toDouble());
    }
    QCOMPARE(t, (QStringList{u"s:A"_s, u"s:_x0041_"_s, u"s:a\rb"_s, u"s:a_x000D_b"_s, u"s:_x005F_x0041_"_s}));
}

QTEST_GUILESS_MAIN(PruebaValoresHoja)
#include "PruebaValoresHoja.moc"
