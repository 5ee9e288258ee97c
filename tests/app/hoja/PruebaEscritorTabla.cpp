// The CSV and XLSX writers: the CSV file byte by byte, the XLSX file read back
// by an independent reader (openpyxl under Debian's own Python), the row
// limit of Excel, and what is left on disk after a discard or a failure.
#include "hoja/EscritorTabla.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>
#include <QtTest>

#include <ctime>
#include <limits>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The table of csv() carries a list of these columns, and QTest stores each value by its meta
// type. Declaring the element type covers a QList of it as well. The macro has to stand at global
// scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(ColumnaExportar)

namespace {

using Columnas = QList<ColumnaExportar>;
using Filas = QList<QVariantList>;

// A file that cannot be opened and an empty one both give an empty array, so callers compare the
// result with content that is known not to be empty.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the whole array was taken. The file is flushed and closed when f goes out of scope,
// so a caller can read it back as soon as this returns.
bool escribirArchivo(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Everything in the folder, hidden files too.
QStringList contenido(const QString &carpeta)
{
    // Sorted by name, so the result can be compared with a fixed list. A folder that does not
    // exist also gives an empty list, which is why the tests create theirs before they check that
    // nothing was left in it.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The cells of every sheet as openpyxl reads them: sheet names, then per cell
// its row and column (1-based), its openpyxl type, its value as text, whether
// it is bold and its number format.
const char kLector[] = R"(
import json, sys, openpyxl
libro = openpyxl.load_workbook(sys.argv[1])
salida = {"hojas": libro.sheetnames, "celdas": []}
for fila in libro.worksheets[0].iter_rows():
    for c in fila:
        if c.value is None:
            continue
        v = c.value
        if hasattr(v, "isoformat"):
            v = v.isoformat()
        salida["celdas"].append([c.row, c.column, type(c.value).__name__, v, bool(c.font.b), c.number_format])
print(json.dumps(salida))
)";

// The first column's data cells as a spreadsheet shows them: "n:" and the
// number in Python's shortest form, or "t:" and the text with the format's
// escapes read (openpyxl leaves them in).
const char kLectorColumna[] = R"(
import json, sys, openpyxl
from openpyxl.utils.escape import unescape
hoja = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
salida = []
for (v,) in hoja.iter_rows(min_row=1, max_col=1, values_only=True):
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        salida.append("n:" + repr(float(v)))
    else:
        salida.append("t:" + unescape(str(v)))
print(json.dumps(salida))
)";

// Runs kLectorColumna and returns one string per sheet row, the header first, so callers skip item
// 0 to reach the data. A failure gives an empty list, which then fails the caller's comparison,
// with Python's own message in the test log.
QStringList leerColumnaXlsx(const QString &ruta)
{
    QProcess p;
    p.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kLectorColumna), ruta});
    // waitForFinished is false both when Python could not start and when it ran past 60 seconds.
    // An exception inside the script shows as a non-zero exit code.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    QStringList celdas;
    for (const QJsonValue &v : QJsonDocument::fromJson(p.readAllStandardOutput()).array())
        celdas.append(v.toString());
    return celdas;
}

// Runs kLector and returns its object: "hojas" holds the sheet names and "celdas" the cells of the
// first sheet that have a value, row by row. Empty cells are skipped, so counting the entries
// tells whether a value was written. On failure the object is empty and both keys read as empty
// arrays.
QJsonObject leerXlsx(const QString &ruta)
{
    QProcess p;
    p.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kLector), ruta});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace

// Drives the writers through the interface that the free function crearEscritor returns: abrir
// with the columns, escribir once per row, then cerrar to finish the file or descartar to drop it.
// Slots ending in _data fill the table for the slot of the same name, which runs once per row of
// it. The tests share one temporary folder and keep apart by file name or subfolder; those that
// check for leftovers list a subfolder of their own, so files from other tests do not disturb
// them.
class PruebaEscritorTabla : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void crearEscritor_data();
    void crearEscritor();
    void csv_data();
    void csv();
    void xlsx();
    void xlsxVacio();
    void limiteExcel();
    void comoTextoLoQueExcelNoMuestra_data();
    void comoTextoLoQueExcelNoMuestra();
    void distintosEnExcel_data();
    void distintosEnExcel();
    void rechazoDeExcel();
    void descartar_data();
    void descartar();
    void reemplazar_data();
    void reemplazar();
    void carpeta_data();
    void carpeta();
    void discoLleno_data();
    void discoLleno();

private:
    // Shared by the tests and removed with its contents when the object is destroyed.
    QTemporaryDir m_dir;
};

void PruebaEscritorTabla::initTestCase()
{
    // Local time far from UTC, so that the conversion shows.
    qputenv("TZ", "Asia/Tokyo");
    // Changing the variable is not enough: tzset makes the C library read it again. Tokyo is nine
    // hours ahead of UTC with no summer time, so 01:00 UTC is expected as 10:00 in both formats.
    // This has to happen before a date is converted.
    tzset();
    QVERIFY(m_dir.isValid());
    // The XLSX tests read their files back through this interpreter. A failure here stops the
    // whole run, instead of letting each of them fail with an empty result.
    QVERIFY2(QFile::exists(u"/usr/bin/python3"_s), "falta /usr/bin/python3 (scripts/instalar.sh)");
}

// The name has to match exactly: other capitals, a null string or an unknown format give no
// writer.
void PruebaEscritorTabla::crearEscritor_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<bool>("hay");
    QTest::addRow("csv") << u"csv"_s << true;
    QTest::addRow("xlsx") << u"xlsx"_s << true;
    QTest::addRow("CSV") << u"CSV"_s << false;
    QTest::addRow("Xlsx") << u"Xlsx"_s << false;
    QTest::addRow("vacío") << QString() << false;
    QTest::addRow("ods") << u"ods"_s << false;
}

void PruebaEscritorTabla::crearEscritor()
{
    QFETCH(QString, formato);
    QFETCH(bool, hay);
    // The leading :: is needed, because inside the class the plain name means this slot, which
    // hides the free function.
    QCOMPARE(bool(::crearEscritor(formato)), hay);
}

void PruebaEscritorTabla::csv_data()
{
    QTest::addColumn<Columnas>("columnas");
    QTest::addColumn<Filas>("filas");
    QTest::addColumn<QByteArray>("esperado");

    // The UTF-8 byte order mark, expected at the start of each CSV file; spreadsheets use it to
    // recognise the encoding.
    const QByteArray bom = "\xEF\xBB\xBF";
    const Columnas texto{{u"t"_s, u"texto"_s}};
    // The header is written even when no row follows, and lines end in CR LF.
    QTest::addRow("sin renglones") << Columnas{{u"a"_s, u"entero"_s}, {u"b b"_s, u"texto"_s}} << Filas{}
                                   << bom + "a,b b\r\n";
    // Column names are quoted like data but do not get the apostrophe that formulas get: "=a"
    // stays as it is, while "x,y" needs quotes for its comma.
    QTest::addRow("encabezado sin guarda, citado") << Columnas{{u"=a"_s, u"texto"_s}, {u"x,y"_s, u"texto"_s}}
                                                   << Filas{} << bom + "=a,\"x,y\"\r\n";
    // In a text column a leading =, +, - or @ gets an apostrophe in front, so a spreadsheet shows
    // it instead of computing it. The guard goes on before the quoting: "@x,y" first becomes '@x,y
    // and then "'@x,y", with the apostrophe inside the quotes. In "a=b" the sign is not first, so
    // nothing changes.
    QTest::addRow("guarda de fórmulas")
        << texto << Filas{{u"=SUMA(A1)"_s}, {u"+1"_s}, {u"-5"_s}, {u"@x,y"_s}, {u"=a,b"_s}, {u"a=b"_s}}
        << bom + "t\r\n'=SUMA(A1)\r\n'+1\r\n'-5\r\n\"'@x,y\"\r\n\"'=a,b\"\r\na=b\r\n";
    // A leading tab or carriage return is guarded too. The return also forces quotes, the tab does
    // not. A leading blank gets neither.
    QTest::addRow("guarda con tabulador y retorno")
        << texto << Filas{{u"\t=1"_s}, {u"\r=1"_s}, {u" =1"_s}}
        << bom + "t\r\n'\t=1\r\n\"'\r=1\"\r\n =1\r\n";
    // The guard depends on the column type: -5 in a number column stays a number. Numbers that
    // arrive as text keep their digits, so "-1.50" does not lose its zero.
    QTest::addRow("números sin guarda")
        << Columnas{{u"e"_s, u"entero"_s}, {u"f"_s, u"flotante"_s}} << Filas{{-5, -0.5}, {u"-7"_s, u"-1.50"_s}}
        << bom + "e,f\r\n-5,-0.5\r\n-7,-1.50\r\n";
    // Quotes inside a field are doubled, and a line feed is kept as it is inside the quotes. Outer
    // blanks survive without quoting. An empty text in a one-column table leaves an empty line.
    QTest::addRow("comillas y saltos")
        << texto << Filas{{u"a\"b"_s}, {u"uno\ndos"_s}, {u"  con blancos  "_s}, {u""_s}}
        << bom + "t\r\n\"a\"\"b\"\r\n\"uno\ndos\"\r\n  con blancos  \r\n\r\n";
    // A null stays empty rather than turning into No, and the text "t" counts as true.
    QTest::addRow("sí y no") << Columnas{{u"s"_s, u"sino"_s}} << Filas{{true}, {false}, {QVariant()}, {u"t"_s}}
                             << bom + "s\r\nSí\r\nNo\r\n\r\nSí\r\n";
    // 15 significant digits where they give the same double back, else as
    // many as it takes: two doubles never share a text, and the largest does
    // not read back as infinity.
    QTest::addRow("flotantes") << Columnas{{u"f"_s, u"flotante"_s}}
                               << Filas{{0.1}, {1e20}, {0.000001}, {1.0 / 3.0}, {u"1.250"_s}, {0.1 + 0.2},
                                        {1.7976931348623157e308}, {4.9e-324}}
                               << bom + "f\r\n0.1\r\n1e+20\r\n1e-06\r\n0.3333333333333333\r\n1.250\r\n"
                                        "0.30000000000000004\r\n1.7976931348623157e+308\r\n4.94065645841247e-324\r\n";
    // 01:00 UTC comes out as 10:00 in Tokyo. Fractions of a second are cut, not rounded:
    // 08:15:30.999 stays 08:15:30. Two nulls leave just the separator.
    QTest::addRow("fechas y horas en hora local")
        << Columnas{{u"fh"_s, u"fechahora"_s}, {u"h"_s, u"hora"_s}}
        << Filas{{QDateTime(QDate(2025, 1, 5), QTime(1, 0, 0, 750), QTimeZone::utc()), QTime(8, 15, 30, 999)},
                 {QVariant(), QVariant()}}
        << bom + "fh,h\r\n2025-01-05 10:00:00,08:15:30\r\n,\r\n";
    // Image bytes are not exported: the column stays, with an empty field. JSON is quoted because
    // of the quotes it contains.
    QTest::addRow("imagen vacía") << Columnas{{u"i"_s, u"imagen"_s}, {u"j"_s, u"json"_s}}
                                  << Filas{{QByteArray("\x89PNG"), u"{\"a\": 1}"_s}}
                                  << bom + "i,j\r\n,\"{\"\"a\"\": 1}\"\r\n";
    // Each line has as many fields as there are columns: a short row is filled with empty ones,
    // and values beyond the last column are dropped.
    QTest::addRow("renglón corto y largo") << Columnas{{u"a"_s, u"entero"_s}, {u"b"_s, u"texto"_s}}
                                           << Filas{{1}, {2, u"x"_s, u"sobra"_s}} << bom + "a,b\r\n1,\r\n2,x\r\n";
    QTest::addRow("acentos") << texto << Filas{{u"Mañana ñandú"_s}} << bom + "t\r\n" + u"Mañana ñandú"_s.toUtf8() + "\r\n";
}

void PruebaEscritorTabla::csv()
{
    QFETCH(Columnas, columnas);
    QFETCH(Filas, filas);
    QFETCH(QByteArray, esperado);
    // The same path serves each row of the table, so each run also replaces the file of the one
    // before.
    const QString ruta = m_dir.filePath(u"csv.csv"_s);
    auto e = ::crearEscritor(u"csv"_s);
    QString error;
    QVERIFY2(e->abrir(ruta, columnas, &error), qPrintable(error));
    for (const QVariantList &fila : filas)
        QVERIFY2(e->escribir(fila, &error), qPrintable(error));
    QVERIFY2(e->cerrar(&error), qPrintable(error));
    QCOMPARE(leer(ruta), esperado);
    // A closed writer takes nothing more, without a word.
    error.clear();
    QVERIFY(!e->escribir({1}, &error));
    QVERIFY(!e->cerrar(&error));
    QVERIFY(error.isEmpty());
}

// Writes one column of each type, closes the file and compares what openpyxl sees, cell by cell,
// as lines of the form "row,column type value format".
void PruebaEscritorTabla::xlsx()
{
    const QString ruta = m_dir.filePath(u"tipos.xlsx"_s);
    const Columnas columnas{{u"t"_s, u"texto"_s},     {u"e"_s, u"entero"_s}, {u"f"_s, u"flotante"_s},
                            {u"s"_s, u"sino"_s},      {u"fh"_s, u"fechahora"_s}, {u"h"_s, u"hora"_s},
                            {u"i"_s, u"imagen"_s},    {u"j"_s, u"json"_s}};
    // Longer than the 32 767 characters a cell holds. As data it is cut to that length and the
    // file still closes, whereas rechazoDeExcel shows that a header this long is refused.
    const QString largo(40000, u'x');
    // Row n of this list lands in sheet row n + 1, below the header. The fourth holds just an
    // empty text, which writes no cell, so the expected list jumps from row 4 to row 6. The fifth
    // has one value more than there are columns, and that one must not appear.
    const Filas filas{
        {u"=SUMA(A1)"_s, 7, 0.1, true, QDateTime(QDate(2025, 1, 5), QTime(1, 0, 0, 500), QTimeZone::utc()),
         QTime(8, 15, 30), QByteArray("\x89PNG"), u"{}"_s},
        {u"Mañana"_s, u"12"_s, u"1.250"_s, false, QDateTime(QDate(1899, 12, 31), QTime(0, 0), QTimeZone::systemTimeZone()),
         QTime(23, 59, 59), QVariant(), QVariant()},
        {largo, u"no es número"_s, qQNaN(), QVariant(), QVariant(), QVariant()},
        {u""_s},
        {u"sobra"_s, 1, 2, false, QVariant(), QVariant(), QVariant(), QVariant(), u"sobra"_s},
    };
    auto e = ::crearEscritor(u"xlsx"_s);
    QString error;
    QVERIFY2(e->abrir(ruta, columnas, &error), qPrintable(error));
    for (const QVariantList &fila : filas)
        QVERIFY2(e->escribir(fila, &error), qPrintable(error));
    QVERIFY2(e->cerrar(&error), qPrintable(error));
    // Other tests keep files in this folder, so only names with ".tmp" are looked for.
    QCOMPARE(contenido(m_dir.path()).filter(u".tmp"_s), QStringList());

    const QJsonObject libro = leerXlsx(ruta);
    QCOMPARE(libro.value(u"hojas"_s).toArray(), QJsonArray{u"Hoja1"_s});
    QStringList celdas;
    for (const QJsonValue &c : libro.value(u"celdas"_s).toArray()) {
        const QJsonArray a = c.toArray();
        // Seventeen digits show the exact double that was stored: 0.1 appears as
        // 0.10000000000000001, while 7 and 1.25 stay short. A JSON boolean is not a number, so the
        // next step replaces its value.
        QString valor = a.at(3).isString() ? a.at(3).toString() : QString::number(a.at(3).toDouble(), 'g', 17);
        if (a.at(3).isBool())
            valor = a.at(3).toBool() ? u"True"_s : u"False"_s;
        // Long texts are compared by length only, which keeps a failure readable.
        if (valor.size() > 40)
            valor = u"largo:"_s + QString::number(valor.size());
        // The last arg call takes four strings at once and fills them in a single pass, so a
        // percent sign inside a cell value is not taken for another placeholder. The bold mark
        // brings its own leading blank.
        celdas.append(u"%1,%2 %3 %4%5 %6"_s.arg(a.at(0).toInt())
                          .arg(a.at(1).toInt())
                          .arg(a.at(2).toString(), valor, a.at(4).toBool() ? u" negrita"_s : QString(),
                               a.at(5).toString()));
    }
    // The image column has a header but no data cell. Texts that hold a number, "12" and "1.250",
    // become number cells, while "no es número" and NaN stay as texts. The half second that CSV
    // drops is kept in the date cell of row 2.
    const QStringList esperadas{
        u"1,1 str t negrita General"_s,
        u"1,2 str e negrita General"_s,
        u"1,3 str f negrita General"_s,
        u"1,4 str s negrita General"_s,
        u"1,5 str fh negrita General"_s,
        u"1,6 str h negrita General"_s,
        u"1,7 str i negrita General"_s,
        u"1,8 str j negrita General"_s,
        u"2,1 str =SUMA(A1) General"_s,
        u"2,2 int 7 General"_s,
        u"2,3 float 0.10000000000000001 General"_s,
        u"2,4 bool True General"_s,
        u"2,5 datetime 2025-01-05T10:00:00.500000 yyyy-mm-dd hh:mm:ss"_s,
        u"2,6 time 08:15:30 hh:mm:ss"_s,
        u"2,8 str {} General"_s,
        u"3,1 str Mañana General"_s,
        u"3,2 int 12 General"_s,
        u"3,3 float 1.25 General"_s,
        u"3,4 bool False General"_s,
        // Excel's day 0, the day before its first day: the reader sees a bare time.
        u"3,5 time 00:00:00 yyyy-mm-dd hh:mm:ss"_s,
        u"3,6 time 23:59:59 hh:mm:ss"_s,
        u"4,1 str largo:32767 General"_s,
        u"4,2 str no es número General"_s,
        u"4,3 str NaN General"_s,
        u"6,1 str sobra General"_s,
        u"6,2 int 1 General"_s,
        u"6,3 int 2 General"_s,
        u"6,4 bool False General"_s,
    };
    QCOMPARE(celdas, esperadas);
}

void PruebaEscritorTabla::xlsxVacio()
{
    const QString ruta = m_dir.filePath(u"vacio.xlsx"_s);
    auto e = ::crearEscritor(u"xlsx"_s);
    QString error;
    QVERIFY2(e->abrir(ruta, {{u"id"_s, u"entero"_s}}, &error), qPrintable(error));
    QVERIFY2(e->cerrar(&error), qPrintable(error));
    const QJsonObject libro = leerXlsx(ruta);
    QCOMPARE(libro.value(u"hojas"_s).toArray(), QJsonArray{u"Hoja1"_s});
    // Just the header cell. A reader that failed would give 0 here, not 1.
    QCOMPARE(libro.value(u"celdas"_s).toArray().size(), 1);
    // Position 4 of a cell's array is the bold flag, in the order kLector appends them.
    QCOMPARE(libro.value(u"celdas"_s).toArray().first().toArray().at(4).toBool(), true);
}

// Fills a sheet to its last row twice: once to see the next row refused, and once to see that a
// sheet exactly full still closes.
void PruebaEscritorTabla::limiteExcel()
{
    const QString carpeta = m_dir.filePath(u"limite"_s);
    QVERIFY(QDir().mkpath(carpeta));
    const QString ruta = carpeta + u"/limite.xlsx"_s;
    auto e = ::crearEscritor(u"xlsx"_s);
    QString error;
    QVERIFY2(e->abrir(ruta, {{u"n"_s, u"entero"_s}}, &error), qPrintable(error));
    // A sheet has 1 048 576 rows and the header takes the first, which leaves 1 048 575 for data.
    for (int i = 1; i <= 1048575; ++i) {
        if (!e->escribir({i}, &error))
            QFAIL(qPrintable(u"renglón %1: %2"_s.arg(i).arg(error)));
    }
    // This row would be sheet row 1 048 577. The writer has to refuse it with a message of its
    // own.
    QVERIFY(!e->escribir({0}, &error));
    QCOMPARE(error, u"Excel acepta hasta 1 048 576 renglones"_s);
    // The caller discards after the refusal; nothing is left.
    e->descartar();
    QCOMPARE(contenido(carpeta), QStringList());

    // The last row that fits closes into a file with it as sheet row 1048576.
    auto justo = ::crearEscritor(u"xlsx"_s);
    QVERIFY2(justo->abrir(ruta, {{u"n"_s, u"entero"_s}}, &error), qPrintable(error));
    for (int i = 1; i <= 1048575; ++i) {
        if (!justo->escribir({i}, &error))
            QFAIL(qPrintable(error));
    }
    QVERIFY2(justo->cerrar(&error), qPrintable(error));
    QCOMPARE(contenido(carpeta), QStringList{u"limite.xlsx"_s});
}

// What Excel cannot hold as a number, a date or a time is written as the
// text CSV gives it, and the file is finished.
void PruebaEscritorTabla::comoTextoLoQueExcelNoMuestra_data()
{
    // Each row gives a column type, a value and the text expected in the cell.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");  // empty: an empty cell
    // Earlier than Excel's first day, so there is no serial number for it. The value is made in
    // the local zone, so the expected text shows no shift.
    QTest::addRow("año 1800") << u"fechahora"_s
                              << QVariant(QDateTime(QDate(1800, 1, 1), QTime(12, 0), QTimeZone::systemTimeZone()))
                              << u"1800-01-01 12:00:00"_s;
    QTest::addRow("infinito como lo escribe el servidor") << u"fechahora"_s << QVariant(u"-infinity"_s)
                                                         << u"-infinity"_s;
    QTest::addRow("antes de Cristo") << u"fechahora"_s << QVariant(u"0044-03-15 12:00:00+00 BC"_s)
                                     << u"0044-03-15 12:00:00+00 BC"_s;
    QTest::addRow("fecha y hora inválida") << u"fechahora"_s << QVariant(QDateTime()) << QString();
    QTest::addRow("texto que no es fecha") << u"fechahora"_s << QVariant(u"mañana"_s) << u"mañana"_s;
    // The fraction is cut, not rounded: rounding 59.9996 up would move the time to midnight. The
    // zone offset is kept.
    QTest::addRow("hora con zona, sin fracción") << u"hora"_s << QVariant(u"23:59:59.9996-05"_s) << u"23:59:59-05"_s;
    // A valid time for the server, but beyond the range of QTime, which ends at 23:59:59.999.
    QTest::addRow("24:00") << u"hora"_s << QVariant(u"24:00:00"_s) << u"24:00:00"_s;
    // This is 2^53 + 1, the first whole number a double cannot hold: as a number cell it would
    // read back as 9007199254740992.
    QTest::addRow("entero más allá de 2^53") << u"entero"_s << QVariant(qlonglong(9007199254740993))
                                             << u"9007199254740993"_s;
    QTest::addRow("entero mínimo") << u"entero"_s << QVariant(std::numeric_limits<qlonglong>::min())
                                   << u"-9223372036854775808"_s;
    // Four hundred nines exceed the largest double, about 1.8e308, and would turn into infinity.
    QTest::addRow("numérico más allá de un doble") << u"flotante"_s << QVariant(QString(400, u'9'))
                                                  << QString(400, u'9');
    // This is 1e-400, below the smallest double, and would turn into zero.
    QTest::addRow("numérico más chico que un doble")
        << u"flotante"_s << QVariant(u"0."_s + QString(399, u'0') + u'1') << u"0."_s + QString(399, u'0') + u'1';
    QTest::addRow("numérico NaN") << u"flotante"_s << QVariant(u"NaN"_s) << u"NaN"_s;
    // Doubles that are not finite have no number cell either, and use the same spellings as the
    // text values: NaN, Infinity and -Infinity.
    QTest::addRow("doble NaN") << u"flotante"_s << QVariant(qQNaN()) << u"NaN"_s;
    QTest::addRow("doble infinito") << u"flotante"_s << QVariant(qInf()) << u"Infinity"_s;
    QTest::addRow("doble menos infinito") << u"flotante"_s << QVariant(-qInf()) << u"-Infinity"_s;
}

void PruebaEscritorTabla::comoTextoLoQueExcelNoMuestra()
{
    QFETCH(QString, tipo);
    QFETCH(QVariant, valor);
    QFETCH(QString, texto);
    const QString carpeta = m_dir.filePath(u"fechas"_s);
    QVERIFY(QDir().mkpath(carpeta));
    const QString ruta = carpeta + u"/f.xlsx"_s;
    auto e = ::crearEscritor(u"xlsx"_s);
    QString error;
    QVERIFY2(e->abrir(ruta, {{u"x"_s, tipo}}, &error), qPrintable(error));
    QVERIFY2(e->escribir({valor}, &error), qPrintable(error));
    QVERIFY2(e->cerrar(&error), qPrintable(error));
    const QJsonArray celdas = leerXlsx(ruta).value(u"celdas"_s).toArray();
    // The header is always one of the cells, so 1 means the value left its cell empty and 2 that
    // it was written. A failed read gives 0 and fails in both cases.
    QCOMPARE(celdas.size(), texto.isEmpty() ? 1 : 2);
    if (texto.isEmpty())
        return;
    const QJsonArray celda = celdas.at(1).toArray();
    // The type matters as much as the content: a number cell would already have lost digits.
    QCOMPARE(celda.at(2).toString(), u"str"_s);
    QCOMPARE(celda.at(3).toString(), texto);
}

// No two values of a column become one cell value: a number cell holds what
// its 16 digits give back and a decimal of at most 15 significant digits;
// anything longer goes as text. A text that holds what reads as an escape of
// the format ("_x0041_") shows as written, a carriage return still as one.
void PruebaEscritorTabla::distintosEnExcel_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QStringList>("leidos");
    // Two keys that differ only in digit 43. A double keeps about 17 digits, so as numbers they
    // would be the same cell.
    const QString clave = u"1234567890123456789012345678901234567890123"_s;
    // The three texts parse to only two different doubles, since the long one is 0.3 as a double
    // really stores it. Only the short one goes as a number; the others have more than 15
    // significant digits and stay texts.
    QTest::addRow("numéricos que un doble confunde")
        << u"flotante"_s << QVariantList{u"0.3"_s, u"0.30000000000000004"_s, u"0.299999999999999988897769753748"_s}
        << QStringList{u"n:0.3"_s, u"t:0.30000000000000004"_s, u"t:0.299999999999999988897769753748"_s};
    QTest::addRow("claves de 43 cifras") << u"flotante"_s << QVariantList{clave, QString(clave.chopped(1) + u'4')}
                                         << QStringList{u"t:"_s + clave, u"t:"_s + clave.chopped(1) + u'4'};
    // Exactly 15 significant digits still make a number cell. Neither the leading zeros nor the
    // trailing ones of the second value count towards the limit.
    QTest::addRow("numéricos de 15 cifras") << u"flotante"_s
                                            << QVariantList{u"123456789012345"_s, u"-0.000123456789012345000"_s}
                                            << QStringList{u"n:123456789012345.0"_s, u"n:-0.000123456789012345"_s};
    // The rule holds for real doubles too: 0.1 + 0.2 and the largest double need 17 digits and go
    // as text, while 1e300 needs one and stays a number.
    QTest::addRow("dobles") << u"flotante"_s << QVariantList{0.3, 0.1 + 0.2, 1.7976931348623157e308, 1e300}
                            << QStringList{u"n:0.3"_s, u"t:0.30000000000000004"_s, u"t:1.7976931348623157e+308"_s,
                                           u"n:1e+300"_s};
    // Pairs that would collide without escaping, such as "_x0041_" with "A", which is how the
    // format reads it. The others are edge cases: two escapes that share an underscore, a capital
    // X, and one with too few digits to be an escape.
    const QStringList textos = {u"_x0041_"_s, u"A"_s, u"a\rb"_s, u"a_x000D_b"_s, u"_x005F_"_s, u"_x0041_x0042_"_s,
                                u"_X000d_"_s, u"x_x00_"_s};
    QStringList leidos;
    QVariantList valores;
    for (const QString &t : textos) {
        leidos.append(u"t:"_s + t);
        valores.append(t);
    }
    QTest::addRow("textos con escapes") << u"texto"_s << valores << leidos;
    // Excel's 32 767 characters count as they show: the escape's own
    // characters take the place of the last ones.
    const QString largo = u"_x0041_"_s + QString(40000, u'a');
    // To show "_x0041_" literally, its first underscore is stored as "_x005F_", seven characters
    // in place of one. Those six extra characters leave 32 767 - 6 = 32 761 of the original text.
    QTest::addRow("texto largo con escape") << u"texto"_s << QVariantList{largo}
                                            << QStringList{u"t:"_s + largo.left(0x7FFF - 6)};
    // A cut that falls inside a character outside the basic plane leaves the
    // whole character out, never half of it (read back as U+FFFD).
    const QString antes(0x7FFE, u'a');
    QTest::addRow("corte en un emoji") << u"texto"_s << QVariantList{QString(antes + u"😀b"_s)}
                                       << QStringList{u"t:"_s + antes};
}

void PruebaEscritorTabla::distintosEnExcel()
{
    QFETCH(QString, tipo);
    QFETCH(QVariantList, valores);
    QFETCH(QStringList, leidos);
    // Gives each row of the table a file of its own.
    static int vuelta = 0;
    const QString ruta = m_dir.filePath(u"distintos%1.xlsx"_s.arg(++vuelta));
    auto e = ::crearEscritor(u"xlsx"_s);
    QString error;
    // The header too: a column's name is a text like any other.
    QVERIFY2(e->abrir(ruta, {{u"c_x0041_"_s, tipo}}, &error), qPrintable(error));
    for (const QVariant &v : std::as_const(valores))
        QVERIFY2(e->escribir({v}, &error), qPrintable(error));
    QVERIFY2(e->cerrar(&error), qPrintable(error));
    const QStringList celdas = leerColumnaXlsx(ruta);
    // Compares the whole list, so a missing or extra row fails as well as a changed value.
    QCOMPARE(celdas.mid(1), leidos);
    QCOMPARE(celdas.value(0), u"t:c_x0041_"_s);
}

// A refusal of the library names the column and the row, in Spanish.
void PruebaEscritorTabla::rechazoDeExcel()
{
    const QString carpeta = m_dir.filePath(u"rechazo"_s);
    QVERIFY(QDir().mkpath(carpeta));
    auto e = ::crearEscritor(u"xlsx"_s);
    QString error;
    const QString nombre(40000, u'n');
    // The first column is acceptable, so the message has to point at the second. The refusal comes
    // from abrir, before a row is written.
    QVERIFY(!e->abrir(carpeta + u"/r.xlsx"_s, {{u"a"_s, u"texto"_s}, {nombre, u"texto"_s}}, &error));
    QCOMPARE(error, u"No se pudo escribir el archivo de Excel: Excel no aceptó el encabezado de la columna %1 "
                    "(un texto de más de 32 767 caracteres)"_s.arg(nombre));
    QCOMPARE(contenido(carpeta), QStringList());
}

void PruebaEscritorTabla::descartar_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addRow("csv") << u"csv"_s;
    QTest::addRow("xlsx") << u"xlsx"_s;
}

// Drops an export in two ways, by calling descartar and by destroying the writer, and checks that
// the file already at that name survives both.
void PruebaEscritorTabla::descartar()
{
    QFETCH(QString, formato);
    const QString carpeta = m_dir.filePath(u"descartar_"_s + formato);
    QVERIFY(QDir().mkpath(carpeta));
    const QString ruta = carpeta + u"/datos."_s + formato;
    QVERIFY(escribirArchivo(ruta, "viejo"));
    QString error;
    {
        auto e = ::crearEscritor(formato);
        QVERIFY2(e->abrir(ruta, {{u"a"_s, u"texto"_s}}, &error), qPrintable(error));
        QVERIFY(e->escribir({u"nuevo"_s}, &error));
        e->descartar();
        // A second discard must do no harm, and a close after it must fail rather than produce a
        // file.
        e->descartar();
        QVERIFY(!e->cerrar(&error));
    }
    {
        // Destroyed half-way: the same as a discard.
        auto e = ::crearEscritor(formato);
        QVERIFY2(e->abrir(ruta, {{u"a"_s, u"texto"_s}}, &error), qPrintable(error));
        QVERIFY(e->escribir({u"nuevo"_s}, &error));
    }
    QCOMPARE(leer(ruta), QByteArray("viejo"));
    // Only the old file is listed, so no temporary one was left beside it.
    QCOMPARE(contenido(carpeta), QStringList{u"datos."_s + formato});
}

void PruebaEscritorTabla::reemplazar_data()
{
    // Called from here, it fills this test's own table with the same two formats.
    descartar_data();
}

void PruebaEscritorTabla::reemplazar()
{
    QFETCH(QString, formato);
    const QString carpeta = m_dir.filePath(u"reemplazar_"_s + formato);
    QVERIFY(QDir().mkpath(carpeta));
    const QString ruta = carpeta + u"/datos."_s + formato;
    QVERIFY(escribirArchivo(ruta, "viejo"));
    auto e = ::crearEscritor(formato);
    QString error;
    QVERIFY2(e->abrir(ruta, {{u"a"_s, u"texto"_s}}, &error), qPrintable(error));
    QVERIFY(e->escribir({u"nuevo"_s}, &error));
    // Until the close, the old file is whole at its name.
    QCOMPARE(leer(ruta), QByteArray("viejo"));
    QVERIFY2(e->cerrar(&error), qPrintable(error));
    QVERIFY(leer(ruta) != QByteArray("viejo"));
    QCOMPARE(contenido(carpeta), QStringList{u"datos."_s + formato});
    // Not being "viejo" would also be true of a broken file, so the XLSX is read back too: the
    // header and one value make two cells.
    if (formato == u"xlsx")
        QCOMPARE(leerXlsx(ruta).value(u"celdas"_s).toArray().size(), 2);
}

void PruebaEscritorTabla::carpeta_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<bool>("soloLectura");
    QTest::addRow("csv, carpeta que falta") << u"csv"_s << false;
    QTest::addRow("xlsx, carpeta que falta") << u"xlsx"_s << false;
    QTest::addRow("csv, carpeta sin escritura") << u"csv"_s << true;
    QTest::addRow("xlsx, carpeta sin escritura") << u"xlsx"_s << true;
}

// Opening has to fail at once, with a message that tells a missing folder from one that cannot be
// written to.
void PruebaEscritorTabla::carpeta()
{
    QFETCH(QString, formato);
    QFETCH(bool, soloLectura);
    QString carpeta = m_dir.filePath(u"no/existe"_s);
    QString esperado = u"No existe la carpeta %1"_s;
    if (soloLectura) {
        // Permission bits do not stop root, so the read-only case would prove nothing.
        if (::geteuid() == 0)
            QSKIP("el superusuario escribe en cualquier carpeta");
        carpeta = m_dir.filePath(u"cerrada_"_s + formato);
        QVERIFY(QDir().mkpath(carpeta));
        // Read and enter, but not write: the folder can still be listed below.
        QVERIFY(QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner));
        esperado = u"No se puede escribir en la carpeta %1"_s;
    }
    auto e = ::crearEscritor(formato);
    QString error;
    QVERIFY(!e->abrir(carpeta + u"/x."_s + formato, {{u"a"_s, u"texto"_s}}, &error));
    QCOMPARE(error, esperado.arg(QDir::toNativeSeparators(carpeta)));
    // After a failed abrir the writer takes no rows.
    QVERIFY(!e->escribir({1}, &error));
    if (soloLectura) {
        QCOMPARE(contenido(carpeta), QStringList());
        // The write permission goes back once the listing is done, so that the clean-up of m_dir
        // meets an ordinary folder.
        QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void PruebaEscritorTabla::discoLleno_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addRow("csv") << u"csv"_s;
    QTest::addRow("xlsx") << u"xlsx"_s;
}

// An export into a disk that fills up says so, not "Error desconocido" nor a
// zip the library could not make. The disk is a small memory one, which only
// root may mount.
void PruebaEscritorTabla::discoLleno()
{
    QFETCH(QString, formato);
    if (geteuid() != 0)
        QSKIP("montar un disco pequeño pide root");
    const QString punto = m_dir.filePath(u"lleno_"_s + formato);
    QVERIFY(QDir().mkpath(punto));
    // A mount command that is missing, crashes or is refused gives a value other than 0, and the
    // test is skipped rather than failed.
    if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k"_s, u"tmpfs"_s, punto}) != 0)
        QSKIP("no se pudo montar un disco en memoria");
    // Declared before the writer, so on an early return the writer is destroyed first and has let
    // go of its files when the disk is unmounted.
    const auto desmontar = qScopeGuard([&] { QProcess::execute(u"umount"_s, {punto}); });
    auto e = ::crearEscritor(formato);
    QString error;
    QVERIFY2(e->abrir(punto + u"/lleno."_s + formato, {{u"valor"_s, u"texto"_s}}, &error), qPrintable(error));
    // Random text: a zip cannot make it smaller than the disk.
    bool escrito = true;
    // Each row has 76 characters, two identifiers of 38, so 200 000 rows are some 15 MB against a
    // disk of 256 KB. The loop ends at the first refusal.
    for (int i = 0; escrito && i < 200000; ++i)
        escrito = e->escribir({QVariant(QUuid::createUuid().toString() + QUuid::createUuid().toString())}, &error);
    // The lack of space may show only when the file is finished. If no row was refused, the close
    // has to be, and error holds the message in either case.
    if (escrito)
        QVERIFY(!e->cerrar(&error));
    // Destroying the writer comes before the last check, so that what it cleans up is gone by
    // then.
    e.reset();
    QVERIFY2(error.contains(u"el disco está lleno"_s), qPrintable(error));
    QVERIFY2(!error.contains(u"desconocido"_s) && !error.contains(u"comprimido"_s), qPrintable(error));
    QVERIFY(!QFile::exists(punto + u"/lleno."_s + formato));
}

// Runs with a QCoreApplication, so no display is needed. The class is declared in this source
// file, which is why the moc output has to be included after it.
QTEST_GUILESS_MAIN(PruebaEscritorTabla)
#include "PruebaEscritorTabla.moc"
