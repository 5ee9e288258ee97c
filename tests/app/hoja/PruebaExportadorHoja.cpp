// The export of a sheet on a real company base: the suggested names, the
// refusals that end at once, a whole filtered table with its progress, the
// export permission checked on the export's own connection, the XLSX row
// limit, and cancelling (between rows, inside a running statement, and by
// destroying the exporter) without leaving or touching any file; and the
// rows, which travel as the server's text, written exactly as the values the
// Qt driver makes of them would be.
#include "BaseEmpresa.h"
#include "ConexionPg.h"
#include "CandadoPrueba.h"
#include "HiloSuelto.h"
#include "ProxyDetenible.h"
#include "abrirYEsperar.h"
#include "VigiaClave.h"
#include "ZonasPrueba.h"
#include "CancelacionSentencia.h"
#include "hoja/EscritorTabla.h"
#include "hoja/ExportadorHoja.h"
#include "hoja/ModeloHoja.h"
#include "hoja/correrExportacion.h"
#include "guardasSql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <future>
#include <memory>
#include <thread>

#include <time.h>

using namespace Qt::StringLiterals;

namespace {

const QString kTablas = uR"(
CREATE SCHEMA expo;
GRANT USAGE ON SCHEMA expo TO PUBLIC;
CREATE TABLE expo.mil (id int PRIMARY KEY, grupo int, v text);
INSERT INTO expo.mil SELECT i, i % 2, CASE WHEN i = 7 THEN '=1+1' ELSE 'v' || i END FROM generate_series(1, 5000) i;
CREATE TABLE expo.grande (id int PRIMARY KEY);
INSERT INTO expo.grande SELECT generate_series(1, 1048576);
CREATE TABLE expo.justa (id int PRIMARY KEY);
INSERT INTO expo.justa SELECT generate_series(1, 1048575);
GRANT SELECT ON ALL TABLES IN SCHEMA expo TO PUBLIC;
-- The export permission is given only on tables of the company's owner.
ALTER SCHEMA expo OWNER TO scada_owner;
ALTER TABLE expo.mil OWNER TO scada_owner;
-- Every kind of the sheet, with the values whose text is hard to read right
-- and that the Qt driver still holds: formulas, quotes, fractions that round,
-- Madrid's clock changes, and kinds that do not match their type.
CREATE DOMAIN expo.cantidad AS int;
CREATE TABLE expo.tipos (id int PRIMARY KEY, t text, v varchar(20), n int8, e int2, f float8, r float4, num numeric,
                         b bool, ts timestamptz, tsn timestamp, h time, htz timetz, d date, by bytea, j jsonb,
                         iv interval, dom expo.cantidad, arr int[]);
INSERT INTO expo.tipos VALUES
  (1, 'hola', 'ñandú', 1, 1, 1.5, 0.1, 1.25, true, '2025-01-01 00:00:01+00', '2025-01-01 00:00:01', '06:00',
   '10:00+02', '2025-01-01', '\x00ff', '{"a": [1, "x,y"]}', '1 day', 7, '{1,2}'),
  (2, '=1+1', '-3', -9223372036854775808, -32768, 1e300, 3.4e38, 12345678901234567890.123, false,
   '2025-03-30 00:59:59.9994+00', '2025-03-30 03:30:00', '23:59:59.9994', '23:59:59.9996-05', '0999-12-31',
   '', '[]', '-1 mon', -5, '{}'),
  (3, 'a,b', '@x', 9223372036854775807, 32767, 'NaN', 'Infinity', 'NaN', null, '2025-10-26 00:30:00.0004+00',
   '2025-10-26 02:30:00.5', '10:00:05.9994', null, '2024-02-29', null, 'null', null, null, null),
  (4, E'di "hola"\ny adiós', E'\tx', 0, 0, '-Infinity', '-0', '1e-5', true, '2024-02-29 23:59:59.123456+00',
   '1900-01-01 00:00:00.000001', '00:00:00.0004', '00:00+00', null, null, '"x"', '00:00:01', 0, null),
  (5, '', '+1', null, null, 4.9e-324, 1.17549435e-38, 0.1, null, '2025-06-15 12:00:00+05:30',
   '1899-12-31 23:59:59', '12:34:56.0005', null, null, null, null, null, null, null),
  (6, E'\rx', null, 123, 5, 0.1, 16777217, repeat('9', 45)::numeric, true, '1970-01-01 00:00:00+00',
   '1969-12-31 23:59:59.999', '12:34:56.7', null, null, null, null, null, null, null);
-- A column of each type with the values the Qt driver does not hold: read
-- back from the files and compared with the base.
CREATE TABLE expo.valores (id int PRIMARY KEY, t text, n2 int2, n4 int4, n8 int8, f4 float4, f8 float8, num numeric,
                           b bool, ts timestamptz, tsn timestamp, h time, htz timetz, d date, foto bytea, j jsonb,
                           iv interval, o oid);
INSERT INTO expo.valores VALUES
  (1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (2, '', -32768, -2147483648, -9223372036854775808, 3.4e38, 'Infinity', repeat('9', 400)::numeric, false,
   'infinity', 'infinity', '24:00:00', '10:00+02', 'infinity', '\x89504e47', '{"a": 1}', '1 day', 4294967295),
  (3, '   ', 32767, 2147483647, 9007199254740993, 0.1, 'NaN', 'NaN', true, '-infinity', '-infinity',
   '23:59:59.9996', '23:59:59.9996-05', '-infinity', NULL, '[]', '-1 mon', 0),
  (4, E'al\tfa\nbeta\r\ngama', NULL, NULL, 9223372036854775807, -0, 1e300, 'Infinity', NULL,
   '0044-03-15 12:00:00+00 BC', '0044-03-15 12:00:00 BC', '06:00:30.123456', '10:00+05:30', '0044-03-15 BC', NULL,
   NULL, NULL, NULL),
  (5, repeat('ñandú ', 6667), NULL, NULL, NULL, NULL, -1e-300, '-Infinity', NULL, '12345-01-01 00:00:00+00',
   '12345-01-01 00:00:00', '00:00:00.0004', '00:00-03:30', '12345-01-01', NULL, NULL, NULL, NULL),
  (6, '=1+1', NULL, NULL, NULL, NULL, NULL, 1234567890123.456789, NULL, '2025-12-31 23:59:59.9996+00',
   '2025-12-31 23:59:59.9996', '12:00', '12:00:00.5+00', '2025-01-01', NULL, NULL, NULL, NULL),
  (7, ' x ', NULL, NULL, NULL, NULL, NULL, ('0.' || repeat('0', 399) || '1')::numeric, NULL, '2026-03-02 13:00:45.123456+00',
   '1800-06-01 12:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (8, '-3', NULL, NULL, NULL, NULL, NULL, 12345678901234567890.123, NULL, '2025-03-30 01:30:00+00',
   '2025-03-09 02:30:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (9, '@x', NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2025-06-15 12:00:00+05:30', '2025-11-02 01:30:00', NULL, NULL,
   NULL, NULL, NULL, NULL, NULL);
ALTER TABLE expo.valores OWNER TO scada_owner;
GRANT SELECT ON expo.valores TO PUBLIC;
GRANT SELECT ON expo.tipos TO PUBLIC;
)"_s;

QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sheet of an XLSX file: the rest of the file carries the moment it was
// written.
QByteArray hojaXlsx(const QString &ruta)
{
    QProcess p;
    p.start(u"/usr/bin/python3"_s,
            {u"-c"_s, u"import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("
                      "'xl/worksheets/sheet1.xml'))"_s,
             ruta});
    return p.waitForFinished(30000) && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// The rows of a CSV or XLSX file as an independent reader sees them (Python's
// csv module, openpyxl): per cell null, or [kind, text] with the kinds "str",
// "num", "bool", "datetime" and "time", numbers in repr, date-times to the
// second.
const char kLectorArchivo[] = R"(
import csv, datetime, json, sys
ruta = sys.argv[1]
filas = []
if ruta.endswith(".csv"):
    with open(ruta, newline="", encoding="utf-8-sig") as f:
        for fila in csv.reader(f):
            filas.append([["str", v] for v in fila])
else:
    import openpyxl
    from openpyxl.utils.escape import unescape
    for fila in openpyxl.load_workbook(ruta).worksheets[0].iter_rows(values_only=True):
        celdas = []
        for v in fila:
            if v is None:
                celdas.append(None)
            elif isinstance(v, bool):
                celdas.append(["bool", "Sí" if v else "No"])
            elif isinstance(v, (int, float)):
                celdas.append(["num", repr(float(v))])
            elif isinstance(v, datetime.datetime):
                celdas.append(["datetime", v.strftime("%Y-%m-%d %H:%M:%S")])
            elif isinstance(v, datetime.time):
                celdas.append(["time", v.strftime("%H:%M:%S")])
            else:
                # The XML escapes of control characters, as Excel reads them.
                celdas.append(["str", unescape(str(v))])
        filas.append(celdas)
print(json.dumps(filas))
)";

QJsonArray leerArchivo(const QString &ruta)
{
    QProcess p;
    p.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kLectorArchivo), ruta});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QVariant valorUnico(BaseDePrueba &base, const QString &sql)
{
    QSqlQuery q(base.superusuario());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

QStringList contenido(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class PruebaExportadorHoja : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void comoElDriver_data();
    void comoElDriver();
    void conservaValores_data();
    void conservaValores();
    void nombreSugerido_data();
    void nombreSugerido();
    void carpetaParaGuardar_data();
    void carpetaParaGuardar();
    void terminaAlInstante_data();
    void terminaAlInstante();
    void filtradaConAvance();
    void enTramosPorLlave();
    void sinPermiso();
    void limiteExcel_data();
    void limiteExcel();
    void cancelarEntreRenglones();
    void cancelarAlEmpezar();
    void cancelarSentenciaEnCurso();
    void tablaRetenida();
    void masLargaQueLaEspera();
    void destruirDuranteExportacion();
    void enlaceDetenido_data();
    void enlaceDetenido();
    void cancelacionNoRetieneAlLector();
    void cancelarConFilasEnCamino();
    void sinConexion();
    void contrasenaBorrada_data();
    void contrasenaBorrada();

private:
    enum class Gancho { Departamento, Admin };
    std::unique_ptr<ModeloHoja> hoja(const QString &cuenta, Gancho gancho = Gancho::Admin);
    // The administrator's connection, through the relay.
    ConexionBd adminPor(const ProxyDetenible &relevo) const
    {
        ConexionBd c = relevo.por(m_base.conexion());
        c.usuario = m_admin;
        return c;
    }

    BaseDePrueba m_base{u"exportador_hoja"_s};
    ZonasPrueba m_zonas;
    QString m_admin;
    QString m_depto;
    QTemporaryDir m_dir;
};

void PruebaExportadorHoja::initTestCase()
{
    REQUIERE_BASE(m_base);
    QVERIFY(m_dir.isValid());
    // This PC in a zone with clock changes, so that the local time of every
    // moment is really computed, and the server west of Greenwich by hours
    // and a half, so that its texts carry a sign and minutes. The runner
    // gives other pairs.
    m_zonas = ZonasPrueba::deLaCorrida(u"Europe/Madrid"_s, u"America/St_Johns"_s);
    QVERIFY(m_zonas.aplicar(m_base));
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararHasta(2, &error), qPrintable(error));
    QVERIFY2(empresa.correrScript(u":/pruebas/planta.sql"_s, &error), qPrintable(error));
    QVERIFY(m_base.ejecutar(kTablas));
    m_admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    m_depto = empresa.crearCuenta(u"depto"_s, {u"depto_produccion"_s});
    QVERIFY(!m_admin.isEmpty() && !m_depto.isEmpty());
}

std::unique_ptr<ModeloHoja> PruebaExportadorHoja::hoja(const QString &cuenta, Gancho gancho)
{
    ConexionBd conexion = m_base.conexion();
    conexion.usuario = cuenta;
    auto h = std::make_unique<ModeloHoja>(conexion, QString());
    const QString clave = m_base.claveRoles();
    h->contrasenaLocal = [clave] { return clave; };
    // The administrator's hook makes the sheet offer the export without
    // asking the base; the export thread still asks it.
    if (gancho == Gancho::Admin)
        h->contrasenaAdmin = [clave] { return clave; };
    else
        h->contrasenaDepartamento = [clave] { return clave; };
    return h;
}

void PruebaExportadorHoja::comoElDriver_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addRow("csv") << u"csv"_s;
    QTest::addRow("xlsx") << u"xlsx"_s;
}

// Every value the Qt driver holds (a numeric as its text, as the sheet reads
// it) is written the same from the server's text. A time with zone is left
// out: the driver has no value for it (conservaValores checks it).
void PruebaExportadorHoja::comoElDriver()
{
    QFETCH(QString, formato);
    const int hasta = 99;
    const QString nombre = u"expo_driver"_s;
    QString error;
    QVERIFY2(m_base.conexion().abrir(nombre, &error, m_base.claveSuperusuario()), qPrintable(error));
    QSqlDatabase db = QSqlDatabase::database(nombre, false);
    QStringList nombres = {u"id"_s, u"t"_s,   u"v"_s,   u"n"_s, u"e"_s,  u"f"_s,  u"r"_s,
                                 u"num"_s, u"b"_s,  u"ts"_s,  u"tsn"_s, u"h"_s, u"d"_s,
                                 u"by"_s,  u"j"_s,  u"iv"_s,  u"dom"_s, u"arr"_s};
    QStringList tipos = {u"entero"_s, u"texto"_s, u"texto"_s, u"entero"_s, u"entero"_s, u"flotante"_s,
                               u"flotante"_s, u"flotante"_s, u"sino"_s, u"fechahora"_s, u"fechahora"_s,
                               u"hora"_s, u"otro"_s, u"imagen"_s, u"json"_s, u"otro"_s, u"otro"_s,
                               u"otro"_s};
    ConsultaExportar consulta;
    consulta.local = true;
    consulta.tabla = u"expo.tipos"_s;
    consulta.sql = u"SELECT "_s + nombres.join(u", "_s) + u" FROM expo.tipos WHERE id <= ? ORDER BY id"_s;
    consulta.sqlConteo = u"SELECT count(*) FROM expo.tipos WHERE id <= ?"_s;
    consulta.valores = {hasta};
    for (qsizetype i = 0; i < nombres.size(); ++i)
        consulta.columnas.append({nombres.at(i), tipos.at(i)});
    // Columns once more with kinds that do not match their types, as a
    // domain or a changed column can give.
    const QList<std::pair<QString, QString>> cruzadas = {{u"t"_s, u"entero"_s},  {u"ts"_s, u"texto"_s},
                                                         {u"h"_s, u"sino"_s},    {u"n"_s, u"flotante"_s},
                                                         {u"f"_s, u"texto"_s},   {u"b"_s, u"fechahora"_s}};
    QString otras;
    for (const auto &[columna, tipo] : cruzadas) {
        otras += u", "_s + columna;
        consulta.columnas.append({u"x"_s, tipo});
    }
    consulta.sql.replace(u" FROM"_s, otras + u" FROM"_s);

    CancelacionSentencia cancelacion;
    static int vuelta = 0;
    const QString rutaPg = m_dir.filePath(u"pg%1.%2"_s.arg(++vuelta).arg(formato));
    const ResultadoExportacion r =
        correrExportacion(db, consulta, rutaPg, formato, 0xFFFFF, cancelacion, {});

    // What the writer makes of the driver's values.
    const QString rutaQt = m_dir.filePath(u"qt%1.%2"_s.arg(vuelta).arg(formato));
    std::unique_ptr<EscritorTabla> escritor = crearEscritor(formato);
    QVERIFY(escritor->abrir(rutaQt, consulta.columnas, &error));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QVERIFY(q.prepare(consulta.sql));
    q.addBindValue(hasta);
    QVERIFY(q.exec());
    bool bien = true;
    qint64 escritos = 0;
    while (bien && q.next()) {
        QVariantList fila;
        for (qsizetype i = 0; i < consulta.columnas.size(); ++i)
            fila.append(q.value(int(i)));
        bien = escritor->escribir(fila, &error);
        escritos += bien;
    }
    bien = bien && escritor->cerrar(&error);
    q.finish();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);

    QVERIFY2(bien, qPrintable(error));
    QVERIFY2(r.estado == Listo, qPrintable(r.mensaje));
    QCOMPARE(escritos, qint64(6));
    QCOMPARE(r.escritos, escritos);
    if (formato == u"csv") {
        QCOMPARE(leer(rutaPg), leer(rutaQt));
    } else {
        const QByteArray hoja = hojaXlsx(rutaPg);
        const QByteArray otra = hojaXlsx(rutaQt);
        QVERIFY(!hoja.isEmpty());
        // Where they part, so that a failure names the cell.
        qsizetype i = 0;
        while (i < hoja.size() && i < otra.size() && hoja.at(i) == otra.at(i))
            ++i;
        QCOMPARE(hoja.mid(std::max<qsizetype>(0, i - 80), 160), otra.mid(std::max<qsizetype>(0, i - 80), 160));
    }
}

void PruebaExportadorHoja::conservaValores_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addRow("csv") << u"csv"_s;
    QTest::addRow("xlsx") << u"xlsx"_s;
}

// Every value of every type, exported from a sheet, read back by another
// reader and compared with the base: date-times in this PC's time as the
// server computes it, values no number or date holds as the server writes
// them, never a later second than the stored one. XLSX keeps Excel's limit
// of 32 767 characters; photos stay out.
void PruebaExportadorHoja::conservaValores()
{
    QFETCH(QString, formato);
    const bool csv = formato == u"csv"_s;
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, u"expo.valores"_s), qPrintable(h->mensaje()));
    const QString ruta = m_dir.filePath(u"valores."_s + formato);
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), formato);
    QVERIFY(terminado.wait(60000));
    QVERIFY2(terminado.first().at(0).toBool(), qPrintable(e.mensaje()));
    const QJsonArray leidas = leerArchivo(ruta);

    // What each column should hold, as the server writes it: the text of a
    // CSV cell before the formula guard.
    const QString zona = m_zonas.pc;
    const auto local = [&](const QString &c) {
        return u"CASE WHEN isfinite(%1) AND %1::text NOT LIKE '%% BC' AND extract(year FROM %1%2) <= 9999 "
               "THEN to_char(%1%2, 'YYYY-MM-DD HH24:MI:SS') ELSE %1::text END"_s
            .arg(c, c == u"ts"_s ? u" AT TIME ZONE '%1'"_s.arg(zona) : QString());
    };
    const QList<std::pair<QString, QString>> columnas = {
        {u"id"_s, u"id::text"_s},
        {u"t"_s, u"t"_s},
        {u"n2"_s, u"n2::text"_s},
        {u"n4"_s, u"n4::text"_s},
        {u"n8"_s, u"n8::text"_s},
        {u"f4"_s, u"f4::text"_s},
        {u"f8"_s, u"f8::text"_s},
        {u"num"_s, u"num::text"_s},
        {u"b"_s, u"CASE WHEN b THEN 'Sí' WHEN NOT b THEN 'No' END"_s},
        {u"ts"_s, local(u"ts"_s)},
        {u"tsn"_s, local(u"tsn"_s)},
        {u"h"_s, u"CASE WHEN h = '24:00' THEN h::text ELSE to_char(h, 'HH24:MI:SS') END"_s},
        {u"htz"_s, u"regexp_replace(htz::text, '\\.\\d+', '')"_s},
        {u"d"_s, u"d::text"_s},
        {u"foto"_s, u"NULL::text"_s},
        {u"j"_s, u"j::text"_s},
        {u"iv"_s, u"iv::text"_s},
        {u"o"_s, u"o::text"_s},
    };
    const int renglones = valorUnico(m_base, u"SELECT count(*) FROM expo.valores"_s).toInt();
    QList<QStringList> esperadas(renglones, QStringList(columnas.size()));
    QSqlQuery celdas(m_base.superusuario());
    for (int c = 0; c < columnas.size(); ++c) {
        QVERIFY2(celdas.exec(u"SELECT coalesce(%1, '') FROM expo.valores ORDER BY id"_s.arg(columnas.at(c).second)),
                 qPrintable(celdas.lastError().text()));
        for (int r = 0; celdas.next(); ++r)
            esperadas[r][c] = celdas.value(0).toString();
    }
    QCOMPARE(leidas.size(), esperadas.size() + 1);
    const QJsonArray encabezado = leidas.at(0).toArray();
    QCOMPARE(encabezado.size(), columnas.size());

    const QStringList tipos = {u"entero"_s, u"texto"_s, u"entero"_s, u"entero"_s, u"entero"_s, u"flotante"_s,
                               u"flotante"_s, u"flotante"_s, u"sino"_s, u"fechahora"_s, u"fechahora"_s,
                               u"hora"_s, u"hora"_s, u"otro"_s, u"imagen"_s, u"json"_s, u"otro"_s, u"otro"_s};
    for (int r = 0; r < esperadas.size(); ++r) {
        const QJsonArray fila = leidas.at(r + 1).toArray();
        for (int c = 0; c < columnas.size(); ++c) {
            const QString esperado = esperadas.at(r).at(c);
            const QString &tipo = tipos.at(c);
            const QJsonArray celda = fila.at(c).toArray();
            const QString clase = celda.at(0).toString();
            const QString leido = celda.at(1).toString();
            const QString donde = u"renglón %1, columna %2: %3 %4, se esperaba %5"_s.arg(r + 1).arg(
                columnas.at(c).first, clase, leido.left(60), esperado.left(60));
            const bool numerica = tipo == u"entero"_s || tipo == u"flotante"_s;
            if (csv) {
                QString texto = esperado;
                const bool formula = !texto.isEmpty() && QStringView(u"=+-@\t\r").contains(texto.front());
                if (!numerica && formula)
                    texto.prepend(u'\'');
                if (columnas.at(c).first.startsWith(u'f')) {
                    // A double is written with 15 significant digits; NaN and
                    // the infinities by the server's names, as the sheet shows them.
                    const bool especial = esperado == u"NaN"_s || esperado.endsWith(u"Infinity"_s);
                    const double a = leido.toDouble();
                    const double b = esperado.toDouble();
                    QVERIFY2(leido == esperado || (!especial && (a == b || std::abs(a - b) <= 1e-14 * std::abs(b))),
                             qPrintable(donde));
                } else {
                    QVERIFY2(leido == texto, qPrintable(donde));
                }
                continue;
            }
            if (esperado.isEmpty()) {
                QVERIFY2(fila.at(c).isNull(), qPrintable(donde));
                continue;
            }
            bool esNumero = false;
            const double numero = esperado.toDouble(&esNumero);
            const qint64 entero = esperado.toLongLong();
            // A number cell holds 15 significant digits of a decimal: a longer
            // numeric is text, as a whole number past 2^53 is.
            QString cifras = esperado;
            cifras.remove(QRegularExpression(u"[^0-9]"_s)).remove(QRegularExpression(u"^0+|0+$"_s));
            const bool cabe = esNumero && std::isfinite(numero) && (numero != 0 || !esperado.contains(u'1'))
                              && !(tipo == u"entero"_s && (entero > (qint64(1) << 53) || entero < -(qint64(1) << 53)))
                              && (columnas.at(c).first != u"num"_s || cifras.size() <= 15);
            if (numerica && cabe) {
                QVERIFY2(clase == u"num"_s, qPrintable(donde));
                QVERIFY2(leido.toDouble() == numero || std::abs(leido.toDouble() - numero) <= 1e-15 * std::abs(numero),
                         qPrintable(donde));
            } else if (tipo == u"sino"_s) {
                QVERIFY2(clase == u"bool"_s && leido == esperado, qPrintable(donde));
            } else if (tipo == u"fechahora"_s && QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s)
                                                    .match(esperado).hasMatch()
                       && esperado.left(4).toInt() >= 1900) {
                QVERIFY2(clase == u"datetime"_s && leido == esperado, qPrintable(donde));
            } else if (tipo == u"hora"_s && c == 11 && esperado != u"24:00:00"_s) {
                QVERIFY2(clase == u"time"_s && leido == esperado, qPrintable(donde));
            } else if (numerica && (esperado == u"NaN"_s || esperado.endsWith(u"Infinity"_s))) {
                QVERIFY2(clase == u"str"_s && leido == esperado, qPrintable(donde));
            } else {
                QVERIFY2(clase == u"str"_s && leido == esperado.left(0x7FFF), qPrintable(donde));
            }
        }
    }
}

void PruebaExportadorHoja::nombreSugerido_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QString>("nombre");
    const QDate dia(2026, 1, 5);
    QTest::addRow("tabla") << u"maquina"_s << u"csv"_s << dia << u"maquina_2026-01-05.csv"_s;
    QTest::addRow("con esquema") << u"scada.maquina"_s << u"xlsx"_s << dia << u"scada.maquina_2026-01-05.xlsx"_s;
    QTest::addRow("fecha inválida") << u"maquina"_s << u"csv"_s << QDate() << u"maquina_.csv"_s;
    QTest::addRow("separadores") << u"../a/b\\c"_s << u"csv"_s << dia << u".._a_b_c_2026-01-05.csv"_s;
    QTest::addRow("control") << u"a\nb\tc\x7f"_s << u"csv"_s << dia << u"a_b_c__2026-01-05.csv"_s;
    QTest::addRow("acentos y marcador") << u"año %1"_s << u"csv"_s << dia << u"año %1_2026-01-05.csv"_s;
}

void PruebaExportadorHoja::nombreSugerido()
{
    QFETCH(QString, tabla);
    QFETCH(QString, formato);
    QFETCH(QDate, dia);
    QFETCH(QString, nombre);
    ExportadorHoja e;
    QCOMPARE(e.nombreSugerido(tabla, formato, dia), nombre);
    QCOMPARE(e.nombreSugeridoHoy(u"t"_s, u"csv"_s), u"t_%1.csv"_s.arg(QDate::currentDate().toString(u"yyyy-MM-dd"_s)));
}

// The save dialog starts in the documents folder, and in the home folder
// when the account has none: a file proposed in a missing folder cannot be
// written, and the export would fail on its first line.
void PruebaExportadorHoja::carpetaParaGuardar_data()
{
    QTest::addColumn<bool>("conDocumentos");
    QTest::addRow("con Documents") << true;
    QTest::addRow("sin Documents") << false;
}

void PruebaExportadorHoja::carpetaParaGuardar()
{
    QFETCH(bool, conDocumentos);
    QTemporaryDir casa;
    QVERIFY(casa.isValid());
    const QByteArray casaAntes = qgetenv("HOME");
    const QByteArray configAntes = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(casa.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(casa.filePath(u".config"_s)));
    const auto restaurar = qScopeGuard([&] {
        qputenv("HOME", casaAntes);
        qputenv("XDG_CONFIG_HOME", configAntes);
    });
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY2(documentos.startsWith(casa.path()), qPrintable(documentos));
    if (conDocumentos)
        QVERIFY(QDir().mkpath(documentos));
    ExportadorHoja e;
    QCOMPARE(e.carpetaParaGuardar(), QUrl::fromLocalFile(conDocumentos ? documentos : casa.path()));
}

void PruebaExportadorHoja::terminaAlInstante_data()
{
    QTest::addColumn<bool>("conHoja");
    QTest::addColumn<bool>("puedeExportar");
    QTest::addColumn<QUrl>("destino");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("mensaje");
    const QString permiso = u"No tienes permiso para exportar esta tabla"_s;
    const QString falta = u"No se pudo exportar: falta dónde guardar el archivo"_s;
    const QUrl local = QUrl::fromLocalFile(u"/tmp/x.csv"_s);
    QTest::addRow("sin hoja") << false << true << local << u"csv"_s << permiso;
    QTest::addRow("hoja sin permiso") << true << false << local << u"csv"_s << permiso;
    QTest::addRow("url no local") << true << true << QUrl(u"https://ejemplo.org/x.csv"_s) << u"csv"_s << falta;
    QTest::addRow("url vacía") << true << true << QUrl() << u"csv"_s << falta;
    QTest::addRow("formato desconocido") << true << true << local << u"ods"_s << falta;
    QTest::addRow("formato en mayúsculas") << true << true << local << u"CSV"_s << falta;
}

void PruebaExportadorHoja::terminaAlInstante()
{
    QFETCH(bool, conHoja);
    QFETCH(bool, puedeExportar);
    QFETCH(QUrl, destino);
    QFETCH(QString, formato);
    QFETCH(QString, mensaje);
    auto h = hoja(puedeExportar ? m_admin : m_depto, puedeExportar ? Gancho::Admin : Gancho::Departamento);
    QVERIFY2(abrirYEsperar(h, u"expo.mil"_s), qPrintable(h->mensaje()));
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    QSignalSpy estado(&e, &ExportadorHoja::estadoChanged);
    e.exportar(conHoja ? h.get() : nullptr, destino, formato);
    QCOMPARE(terminado.size(), 1);
    QCOMPARE(terminado.first(), (QVariantList{false, QString()}));
    QCOMPARE(estado.size(), 1);
    QCOMPARE(e.mensaje(), mensaje);
    QVERIFY(!e.trabajando());
    QCOMPARE(e.avance(), 0.0);
    QVERIFY(!QFile::exists(u"/tmp/x.csv"_s));
}

void PruebaExportadorHoja::filtradaConAvance()
{
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, u"expo.mil"_s), qPrintable(h->mensaje()));
    // 2500 of the 5000 rows pass; the sheet loads only its first page.
    QVERIFY2(filtrarYEsperar(h, 1, u"entre_num"_s, {1, 1}), qPrintable(h->mensaje()));
    QCOMPARE(h->total(), 2500);
    const QString ruta = m_dir.filePath(u"mil.csv"_s);
    ExportadorHoja e;
    QList<double> avances;
    connect(&e, &ExportadorHoja::estadoChanged, &e, [&] {
        if (e.trabajando())
            avances.append(e.avance());
    });
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), u"csv"_s);
    QVERIFY(e.trabajando());
    QCOMPARE(e.mensaje(), u"Exportando…"_s);
    // A second export while one runs is ignored without a signal.
    QSignalSpy estado(&e, &ExportadorHoja::estadoChanged);
    e.exportar(h.get(), QUrl::fromLocalFile(m_dir.filePath(u"otro.csv"_s)), u"csv"_s);
    QVERIFY(terminado.wait(60000));
    QCOMPARE(terminado.first(), (QVariantList{true, ruta}));
    QCOMPARE(e.mensaje(), u"Listo: 2500 renglones en mil.csv"_s);
    QCOMPARE(e.avance(), 1.0);
    QCOMPARE(avances, (QList<double>{0.0, 0.4, 0.8}));
    QVERIFY(!QFile::exists(m_dir.filePath(u"otro.csv"_s)));

    const QList<QByteArray> lineas = leer(ruta).split('\n');
    QCOMPARE(lineas.size(), 2502);  // header, 2500 rows, the empty rest after the last CR LF
    QCOMPARE(lineas.at(0), QByteArray("\xEF\xBB\xBFid,grupo,v\r"));
    QCOMPARE(lineas.at(1), QByteArray("1,1,v1\r"));
    QCOMPARE(lineas.at(4), QByteArray("7,1,'=1+1\r"));
    QCOMPARE(lineas.at(2500), QByteArray("4999,1,v4999\r"));
}

// A table with a key is read in slices of its own transactions: a filtered
// export of more rows than one slice, by a key of two columns whose text
// sorts by the base's own collation, still writes every matching row once,
// in key order.
void PruebaExportadorHoja::enTramosPorLlave()
{
    QVERIFY(m_base.ejecutar(
        u"CREATE TABLE expo.tramos (a int, b text, v int, PRIMARY KEY (a, b)); "
        "INSERT INTO expo.tramos SELECT i % 7, CASE i % 3 WHEN 0 THEN 'ñ' WHEN 1 THEN 'N ' ELSE 'n,' END || i, i % 5 "
        "FROM generate_series(1, 60000) i; "
        "GRANT SELECT ON expo.tramos TO PUBLIC; ALTER TABLE expo.tramos OWNER TO scada_owner"_s));
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, u"expo.tramos"_s), qPrintable(h->mensaje()));
    QVERIFY2(filtrarYEsperar(h, 2, u"entre_num"_s, QVariantList{1, 3}), qPrintable(h->mensaje()));
    QCOMPARE(h->total(), 36000);
    const QString ruta = m_dir.filePath(u"tramos.csv"_s);
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), u"csv"_s);
    QVERIFY(terminado.wait(60000));
    QCOMPARE(terminado.first(), (QVariantList{true, ruta}));
    QCOMPARE(e.mensaje(), u"Listo: 36000 renglones en tramos.csv"_s);
    const QByteArray esperado =
        valorUnico(m_base, u"SELECT string_agg(a || ',' || b || ',' || v, '|' ORDER BY a, b) FROM expo.tramos "
                           "WHERE v BETWEEN 1 AND 3"_s)
            .toString()
            .toUtf8();
    QList<QByteArray> lineas;
    for (const QJsonValue &fila : leerArchivo(ruta)) {
        QStringList celdas;
        for (const QJsonValue &c : fila.toArray())
            celdas.append(c.toArray().at(1).toString());
        lineas.append(celdas.join(u',').toUtf8());
    }
    QCOMPARE(lineas.size(), 36001);
    lineas.removeFirst();
    QVERIFY(lineas.join('|') == esperado);
    QVERIFY(m_base.ejecutar(u"DROP TABLE expo.tramos"_s));
}

void PruebaExportadorHoja::sinPermiso()
{
    // The sheet offers the export, the base says no on the export's own
    // connection: no file.
    auto h = hoja(m_depto, Gancho::Admin);
    QVERIFY2(abrirYEsperar(h, u"expo.mil"_s), qPrintable(h->mensaje()));
    QVERIFY(h->consultaExportar());
    const QString ruta = m_dir.filePath(u"sin_permiso.csv"_s);
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), u"csv"_s);
    QVERIFY(terminado.wait(60000));
    QCOMPARE(terminado.first(), (QVariantList{false, QString()}));
    QCOMPARE(e.mensaje(), u"No tienes permiso para exportar esta tabla"_s);
    QVERIFY(!QFile::exists(ruta));

    // Given the department's permission, the same account exports.
    QVERIFY(m_base.ejecutar(u"SET ROLE scada_owner; SELECT ulmavera.fijar_exportar('depto_produccion', 'expo.mil', true); RESET ROLE;"_s));
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), u"csv"_s);
    QVERIFY(terminado.wait(60000));
    QCOMPARE(terminado.last().first().toBool(), true);
    QVERIFY(QFile::exists(ruta));
    QVERIFY(m_base.ejecutar(u"SET ROLE scada_owner; SELECT ulmavera.fijar_exportar('depto_produccion', 'expo.mil', false); RESET ROLE;"_s));
}

void PruebaExportadorHoja::limiteExcel_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<bool>("demasiados");
    QTest::addRow("1048576 a xlsx") << u"expo.grande"_s << u"xlsx"_s << true;
    QTest::addRow("1048575 a xlsx") << u"expo.justa"_s << u"xlsx"_s << false;
    QTest::addRow("1048576 a csv") << u"expo.grande"_s << u"csv"_s << false;
}

void PruebaExportadorHoja::limiteExcel()
{
    QFETCH(QString, tabla);
    QFETCH(QString, formato);
    QFETCH(bool, demasiados);
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, tabla), qPrintable(h->mensaje()));
    const QString carpeta = m_dir.filePath(u"limite_"_s + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_'));
    QVERIFY(QDir().mkpath(carpeta));
    const QString ruta = carpeta + u"/t."_s + formato;
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    QSignalSpy excel(&e, &ExportadorHoja::demasiadosParaExcel);
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), formato);
    QTRY_VERIFY_WITH_TIMEOUT(!e.trabajando(), 240000);
    if (demasiados) {
        QCOMPARE(excel.size(), 1);
        QCOMPARE(excel.first().first().toLongLong(), 1048576);
        QCOMPARE(terminado.size(), 0);
        QVERIFY(e.mensaje().isEmpty());
        QCOMPARE(contenido(carpeta), QStringList());
    } else {
        QCOMPARE(excel.size(), 0);
        QCOMPARE(terminado.size(), 1);
        QVERIFY2(terminado.first().first().toBool(), qPrintable(e.mensaje()));
        QCOMPARE(contenido(carpeta), QStringList{u"t."_s + formato});
    }
}

void PruebaExportadorHoja::cancelarEntreRenglones()
{
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, u"expo.grande"_s), qPrintable(h->mensaje()));
    const QString ruta = m_dir.filePath(u"cancelada.csv"_s);
    QFile viejo(ruta);
    QVERIFY(viejo.open(QIODevice::WriteOnly) && viejo.write("viejo") == 5);
    viejo.close();
    ExportadorHoja e;
    e.cancelar();  // nothing runs: nothing happens
    QVERIFY(!e.trabajando());
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), u"csv"_s);
    // Wait for the first progress, so that the cancel falls among the rows.
    QTRY_VERIFY_WITH_TIMEOUT(e.avance() > 0 || !e.trabajando(), 60000);
    e.cancelar();
    QVERIFY(terminado.wait(60000));
    QCOMPARE(terminado.first(), (QVariantList{false, QString()}));
    QCOMPARE(e.mensaje(), u"Exportación cancelada"_s);
    QCOMPARE(e.avance(), 0.0);
    QCOMPARE(leer(ruta), QByteArray("viejo"));
    QCOMPARE(contenido(m_dir.path()).filter(u"cancelada"_s), QStringList{u"cancelada.csv"_s});
}

// A cancel right after the export is asked, most often before its worker
// has begun: it says it was cancelled, writes nothing and is free again.
void PruebaExportadorHoja::cancelarAlEmpezar()
{
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, u"expo.grande"_s), qPrintable(h->mensaje()));
    const QString ruta = m_dir.filePath(u"al_empezar.csv"_s);
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), u"csv"_s);
    QVERIFY(e.trabajando());
    e.cancelar();
    QVERIFY(terminado.wait(60000));
    QCOMPARE(terminado.size(), 1);
    QCOMPARE(terminado.first(), (QVariantList{false, QString()}));
    QCOMPARE(e.mensaje(), u"Exportación cancelada"_s);
    QCOMPARE(e.avance(), 0.0);
    QVERIFY(!e.trabajando());
    QVERIFY(!QFile::exists(ruta));
    QCOMPARE(contenido(m_dir.path()).filter(u"al_empezar"_s), QStringList());
}

void PruebaExportadorHoja::cancelarSentenciaEnCurso()
{
    // A count that would take a minute: the cancel must stop the statement
    // itself, not wait for the rows.
    const QString nombre = u"expo_lenta"_s;
    const ConexionBd conexion = m_base.conexion();
    const QString clave = m_base.claveSuperusuario();
    ConsultaExportar consulta;
    consulta.local = true;
    consulta.tabla = u"expo.mil"_s;
    consulta.sqlConteo = u"SELECT count(*) FROM (SELECT pg_sleep(60)) s"_s;
    consulta.sql = u"SELECT id FROM expo.mil"_s;
    consulta.columnas = {{u"id"_s, u"entero"_s}};
    CancelacionSentencia cancelacion;
    ResultadoExportacion r;
    const QString ruta = m_dir.filePath(u"lenta.csv"_s);
    std::atomic<bool> conectada{false};
    QThread *hilo = QThread::create([&] {
        QString error;
        if (!conexion.abrir(nombre, &error, clave)) {
            r.mensaje = error;
            return;
        }
        {
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            conectada = true;
            r = correrExportacion(db, consulta, ruta, u"csv"_s, 0xFFFFF, cancelacion, {});
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    });
    QElapsedTimer reloj;
    reloj.start();
    hilo->start();
    QTRY_VERIFY_WITH_TIMEOUT(conectada || hilo->isFinished(), 30000);
    QTest::qWait(1000);
    cancelacion.pedir();
    QVERIFY(hilo->wait(30000));
    delete hilo;
    QVERIFY2(reloj.elapsed() < 30000, "la cuenta no se canceló");
    QVERIFY2(r.estado == Cancelada, qPrintable(r.mensaje));
    QVERIFY(!QFile::exists(ruta));
}

// Another session holds the table: the export's wait for it ends by its own
// bound (never by the lock's cancel), says why, and writes no file.
void PruebaExportadorHoja::tablaRetenida()
{
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, u"expo.mil"_s), qPrintable(h->mensaje()));
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"expo.mil"_s, 3 * kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());
    const QString ruta = m_dir.filePath(u"retenida.csv"_s);
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    e.exportar(h.get(), QUrl::fromLocalFile(ruta), u"csv"_s);
    QVERIFY(terminado.wait(60000));
    QVERIFY(!terminado.constFirst().constFirst().toBool());
    QVERIFY(!candado.cancelo());
    // The lock's wait gives up before the statement's: the table reads as held.
    QVERIFY2(e.mensaje().contains(textoEspera(u"55P03"_s)), qPrintable(e.mensaje()));
    QVERIFY(!QFile::exists(ruta));
}

// An export is a job whose length is the point: its count and rows may take
// longer than the bound every connection starts with.
void PruebaExportadorHoja::masLargaQueLaEspera()
{
    const QString nombre = u"expo_larga"_s;
    ConsultaExportar consulta;
    consulta.local = true;
    consulta.tabla = u"expo.mil"_s;
    consulta.sqlConteo = u"SELECT count(*) FROM (SELECT pg_sleep(%1)) s"_s.arg(kEsperaSentenciaMs / 1000 + 1);
    consulta.sql = u"SELECT id FROM expo.mil"_s;
    consulta.columnas = {{u"id"_s, u"entero"_s}};
    CancelacionSentencia cancelacion;
    ResultadoExportacion r;
    const QString ruta = m_dir.filePath(u"larga.csv"_s);
    QString error;
    QVERIFY2(m_base.conexion().abrir(nombre, &error, m_base.claveSuperusuario()), qPrintable(error));
    {
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        r = correrExportacion(db, consulta, ruta, u"csv"_s, 0xFFFFF, cancelacion, {});
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    QVERIFY2(r.estado == Listo, qPrintable(r.mensaje));
    QVERIFY(QFile::exists(ruta));
}

void PruebaExportadorHoja::destruirDuranteExportacion()
{
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, u"expo.grande"_s), qPrintable(h->mensaje()));
    const QString carpeta = m_dir.filePath(u"cerrar"_s);
    QVERIFY(QDir().mkpath(carpeta));
    auto e = std::make_unique<ExportadorHoja>();
    QSignalSpy terminado(e.get(), &ExportadorHoja::terminado);
    e->exportar(h.get(), QUrl::fromLocalFile(carpeta + u"/t.xlsx"_s), u"xlsx"_s);
    QTRY_VERIFY_WITH_TIMEOUT(e->avance() > 0 || !e->trabajando(), 60000);
    QElapsedTimer reloj;
    reloj.start();
    e.reset();
    QVERIFY(reloj.elapsed() < 30000);
    QCOMPARE(terminado.size(), 0);
    QCOMPARE(contenido(carpeta), QStringList());
}

void PruebaExportadorHoja::enlaceDetenido_data()
{
    QTest::addColumn<bool>("cerrar");
    QTest::addRow("cancelar") << false;
    QTest::addRow("cerrar el exportador") << true;
}

// The link to the server stops answering while the export reads: a cancel,
// or the exporter's end with the sheet's, returns to the window at once,
// although libpq's cancel, sent through the same link, waits for an answer
// until the link breaks; the export's thread ends once it has.
void PruebaExportadorHoja::enlaceDetenido()
{
    QFETCH(bool, cerrar);
    const ConexionBd directa = m_base.conexion();
    ProxyDetenible relevo(directa.host, quint16(directa.puerto));
    QVERIFY(relevo.puerto() != 0);
    ConexionBd conexion = relevo.por(directa);
    conexion.usuario = m_admin;
    auto h = std::make_unique<ModeloHoja>(conexion, QString());
    const QString clave = m_base.claveRoles();
    h->contrasenaLocal = [clave] { return clave; };
    h->contrasenaAdmin = [clave] { return clave; };
    QVERIFY2(abrirYEsperar(h, u"expo.grande"_s), qPrintable(h->mensaje()));
    const QString ruta = m_dir.filePath(u"detenido_%1.csv"_s.arg(cerrar));
    auto e = std::make_unique<ExportadorHoja>();
    QSignalSpy terminado(e.get(), &ExportadorHoja::terminado);
    e->exportar(h.get(), QUrl::fromLocalFile(ruta), u"csv"_s);
    QTRY_VERIFY_WITH_TIMEOUT(e->avance() > 0 || !e->trabajando(), 60000);
    QVERIFY(e->trabajando());
    relevo.detener();

    // The link breaks ten seconds on, whatever the test does meanwhile.
    std::thread rotura([&relevo] {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        relevo.cortar();
    });
    QElapsedTimer reloj;
    reloj.start();
    if (cerrar)
        e.reset();
    else
        e->cancelar();
    const qint64 ms = reloj.elapsed();
    rotura.join();
    QVERIFY2(ms < 2000, qPrintable(u"la ventana esperó %1 ms"_s.arg(ms)));
    if (cerrar) {
        QVERIFY(esperarHilosSueltos(QDeadlineTimer(60000)));
        QCoreApplication::processEvents();
        QCOMPARE(terminado.size(), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!terminado.isEmpty(), 60000);
        QCOMPARE(e->mensaje(), u"Exportación cancelada"_s);
        QVERIFY(esperarHilosSueltos(QDeadlineTimer(60000)));
    }
    QVERIFY(!QFile::exists(ruta));
}

// A cancel sent over a stalled link waits for ever for the server's answer.
// The thread whose statement it cancels (an export's, a read apart's, the
// board's reader, a save) still lets the connection go and replaces it, so
// that it can close that connection and wipe its password.
void PruebaExportadorHoja::cancelacionNoRetieneAlLector()
{
    ProxyDetenible relevo(m_base.conexion().host, quint16(m_base.conexion().puerto));
    QVERIFY(relevo.puerto() != 0);
    const ConexionBd conexion = adminPor(relevo);
    const QString nombre = u"cancelacion_detenida"_s;
    QString error;
    QVERIFY2(conexion.abrir(nombre, &error, m_base.claveRoles()), qPrintable(error));
    const auto cerrar = qScopeGuard([&] { QSqlDatabase::removeDatabase(nombre); });
    QSqlDatabase db = QSqlDatabase::database(nombre, false);
    CancelacionSentencia cancelacion;
    cancelacion.vigilar(conexionPg(db));
    relevo.detener();
    std::thread pide([&cancelacion] { cancelacion.pedir(); });
    // The cancel's own connection reached the relay, which holds its request.
    QTRY_VERIFY_WITH_TIMEOUT(relevo.retenidos() > 0, 20000);
    auto suelta = std::async(std::launch::async, [&cancelacion, &db] {
        cancelacion.soltar();
        cancelacion.vigilar(conexionPg(db));
        cancelacion.soltar();
    });
    const bool aTiempo = suelta.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    relevo.cortar();
    pide.join();
    suelta.wait();
    db.close();
    QVERIFY(aTiempo);
    QVERIFY(cancelacion.pedida());
}

// An export cancelled while rows are still on their way cancels them from a
// thread of its own: here the link broke and stalled while the last rows
// read were still being written, and a cancel's answer never comes. The
// export ends once its connection does.
void PruebaExportadorHoja::cancelarConFilasEnCamino()
{
    ProxyDetenible relevo(m_base.conexion().host, quint16(m_base.conexion().puerto));
    QVERIFY(relevo.puerto() != 0);
    const ConexionBd conexion = adminPor(relevo);
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, u"expo.grande"_s), qPrintable(h->mensaje()));
    std::optional<ConsultaExportar> consulta = h->consultaExportar();
    QVERIFY(consulta);
    const QString ruta = m_dir.filePath(u"en_camino.csv"_s);
    CancelacionSentencia cancelacion;
    // The first progress comes from the export's thread between two rows.
    const auto avance = [&relevo, &cancelacion](double) {
        if (cancelacion.pedida())
            return;
        relevo.detener();
        relevo.cortar();
        cancelacion.marcar();
    };
    const QString clave = m_base.claveRoles();
    auto exportacion = std::async(std::launch::async, [&] {
        const QString nombre = u"expo_en_camino"_s;
        ResultadoExportacion r;
        QString error;
        if (conexion.abrir(nombre, &error, clave))
            r = correrExportacion(QSqlDatabase::database(nombre, false), *consulta, ruta, u"csv"_s, 0xFFFFF,
                                  cancelacion, avance);
        else
            r.mensaje = error;
        QSqlDatabase::removeDatabase(nombre);
        return r;
    });
    const bool aTiempo = exportacion.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Whatever is left ends with the relay.
    relevo.seguir();
    relevo.cortar();
    const ResultadoExportacion r = exportacion.get();
    QVERIFY(aTiempo);
    QVERIFY(cancelacion.pedida());
    QVERIFY2(r.estado == Cancelada || r.estado == Fallo, qPrintable(r.mensaje));
    QVERIFY(!QFile::exists(ruta));
}

void PruebaExportadorHoja::sinConexion()
{
    // The sheet opened fine; the export's own login fails.
    ConexionBd conexion = m_base.conexion();
    conexion.usuario = m_admin;
    ModeloHoja h(conexion, QString());
    const QString clave = m_base.claveRoles();
    h.contrasenaAdmin = [clave] { return clave; };
    h.contrasenaLocal = [clave] { return clave; };
    QVERIFY2(abrirYEsperar(&h, u"expo.mil"_s), qPrintable(h.mensaje()));
    h.contrasenaLocal = [] { return u"clave equivocada"_s; };
    const std::optional<ConsultaExportar> consulta = h.consultaExportar();
    QVERIFY(consulta);
    const QStringList antes = QSqlDatabase::connectionNames();
    ExportadorHoja e;
    QSignalSpy terminado(&e, &ExportadorHoja::terminado);
    e.exportar(&h, QUrl::fromLocalFile(m_dir.filePath(u"sin_conexion.csv"_s)), u"csv"_s);
    QVERIFY(terminado.wait(60000));
    QVERIFY2(e.mensaje().startsWith(u"Sin conexión a la base: "_s), qPrintable(e.mensaje()));
    QTRY_COMPARE(QSqlDatabase::connectionNames(), antes);
}

// The export's copy of the password is zeros once its thread has removed its
// connection, whether the login worked or not; the text it came from stays
// its own.
void PruebaExportadorHoja::contrasenaBorrada_data()
{
    QTest::addColumn<bool>("entra");
    QTest::addRow("exportada") << true;
    QTest::addRow("sin conexión") << false;
}

void PruebaExportadorHoja::contrasenaBorrada()
{
    QFETCH(bool, entra);
    auto h = hoja(m_admin);
    QVERIFY2(abrirYEsperar(h, u"expo.mil"_s), qPrintable(h->mensaje()));
    const QString origen = entra ? m_base.claveRoles() : u"clave equivocada"_s;
    const QString clave(origen.constData(), origen.size());
    h->contrasenaLocal = [clave] { return clave; };
    VigiaClave vigia;
    {
        ExportadorHoja e;
        QSignalSpy terminado(&e, &ExportadorHoja::terminado);
        e.exportar(h.get(), QUrl::fromLocalFile(m_dir.filePath(u"clave.csv"_s)), u"csv"_s);
        QVERIFY(terminado.wait(60000));
        QCOMPARE(terminado.first().first().toBool(), entra);
        QCOMPARE(vigia.borradas(), QStringList{QString(clave.size(), QChar(0))});
    }
    vigia.soltar();
    QCOMPARE(vigia.veces(), 1);
    QVERIFY(!clave.contains(QChar(0)));
}

QTEST_MAIN(PruebaExportadorHoja)
#include "PruebaExportadorHoja.moc"
