/*
 * Tests the functions that read, reduce and format cell values, along with those for counter
 * increments, row intervals, table inputs and output pins. The cases fix what counts as empty, as
 * a number or as the same key, and what each function returns when it has nothing to work on.
 * Absence is mostly an empty optional, but numerosDeColumna() uses NaN so that its list stays in
 * step with the rows. Most tests are a data slot with a slot that runs its rows, and each builds
 * its own tables.
 */
#include "dashboards/piezasBloque.h"
#include "dashboards/valores.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

using Numero = std::optional<double>;
using Horas = QList<QDateTime>;
using Intervalos = QList<tablero::IntervaloRenglon>;
using Incrementos = QList<tablero::Incremento>;

// Optionals, increments and intervals appear in test data columns, so their types are declared as
// metatypes.
Q_DECLARE_METATYPE(Numero)
Q_DECLARE_METATYPE(tablero::Incremento)
Q_DECLARE_METATYPE(tablero::IntervaloRenglon)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

// Stands for an unreadable number. NaN is not equal to itself, so results are tested with isnan()
// or expected as an empty optional, never compared with this constant.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// All times fall on one fixed day, so in the interval rows only the hour and minute matter.
QDateTime hora(int h, int m)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m));
}

// One column "v" holding the cells given, one row each.
std::shared_ptr<tablero::Tabla> columnaDe(const QVariantList &celdas)
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"v"_s, tablero::TipoColumna::numero}};
    // An empty cell still gets a row of its own, so rows and cells match one to one. The column is
    // declared numeric, but its cells may hold text or booleans.
    for (const QVariant &c : celdas)
        t->renglones.append({c});
    return t;
}

} // namespace

class PruebaValores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Empty means invalid, null or a string of length zero. Blanks, zero and false are real
    // values; treating them as empty would change the counts in reducir().
    void esVacio_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("vacio");
        QTest::addRow("inválido") << QVariant() << true;
        QTest::addRow("nulo") << QVariant::fromValue(nullptr) << true;
        QTest::addRow("texto vacío") << QVariant(u""_s) << true;
        QTest::addRow("texto nulo") << QVariant(QString()) << true;
        QTest::addRow("blancos") << QVariant(u"  "_s) << false;
        QTest::addRow("cero") << QVariant(0) << false;
        QTest::addRow("falso") << QVariant(false) << false;
        QTest::addRow("fecha") << QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0))) << false;
    }

    void esVacio()
    {
        QFETCH(QVariant, valor);
        QFETCH(bool, vacio);
        QCOMPARE(tablero::esVacio(valor), vacio);
    }

    // The result has one entry for each row, with NaN where the cell is not a number, so position
    // i in the list still belongs to row i.
    void numerosDeColumna()
    {
        tablero::Tabla t;
        t.columnas = {{u"a"_s, tablero::TipoColumna::numero}, {u"b"_s, tablero::TipoColumna::texto}};
        // The rows differ in length on purpose: the fourth has one cell and the last has none, so
        // both columns meet missing cells.
        t.renglones = {
            {3, u"x"_s},
            {2.5, u"12"_s},
            {QVariant(), true},
            {u"12"_s},
            {true, qint64(7)},
            {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), 1.5f},
            {},
        };
        const QList<double> a = tablero::numerosDeColumna(t, 0);
        QCOMPARE(a.size(), 7);
        QCOMPARE(a.at(0), 3.0);
        QCOMPARE(a.at(1), 2.5);
        // Rows 2 to 6 hold an empty cell, the text "12", true, a date and no cell at all. None of
        // them counts as a number.
        for (int i : {2, 3, 4, 5, 6})
            QVERIFY2(std::isnan(a.at(i)), qPrintable(QString::number(i)));
        // This column is declared as text, yet its integer 7 and float 1.5 are read as numbers
        // below. The type of the cell decides, not the kind of the column.
        const QList<double> b = tablero::numerosDeColumna(t, 1);
        QVERIFY(std::isnan(b.at(0)));
        QVERIFY(std::isnan(b.at(1))); // a text holding a number is not a number
        QVERIFY(std::isnan(b.at(2))); // nor is a yes/no value
        QVERIFY(std::isnan(b.at(3))); // the row has no such cell
        QCOMPARE(b.at(4), 7.0);
        QCOMPARE(b.at(5), 1.5);
        // A column outside the table still gives seven entries, all NaN, so the caller can keep
        // indexing by row.
        for (int columna : {-1, 2}) {
            const QList<double> fuera = tablero::numerosDeColumna(t, columna);
            QCOMPARE(fuera.size(), 7);
            for (double d : fuera)
                QVERIFY(std::isnan(d));
        }
        QVERIFY(tablero::numerosDeColumna(tablero::Tabla(), 0).isEmpty());
    }
    // The two strengths of reading a number, side by side: numeroDe accepts
    // only what already is a number, the key also numeric text.
    void numeroYClave_data()
    {
        // Keys start with n for anything that reads as a number and with t for other content,
        // while an empty value has an empty key. So 12, "12", " 12 " and "12.0" all share the key
        // n12 and can be matched with each other.
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<Numero>("numero");
        QTest::addColumn<QString>("clave");
        QTest::addRow("entero 12") << QVariant(12) << Numero(12) << u"n12"_s;
        QTest::addRow("texto 12") << QVariant(u"12"_s) << Numero() << u"n12"_s;
        QTest::addRow("texto con blancos") << QVariant(u" 12 "_s) << Numero() << u"n12"_s;
        QTest::addRow("texto 12.0") << QVariant(u"12.0"_s) << Numero() << u"n12"_s;
        QTest::addRow("texto con exponente") << QVariant(u"1.5e3"_s) << Numero() << u"n1500"_s;
        // The key keeps 17 significant digits, enough to tell any two different doubles apart,
        // which is why 0.1 shows its rounding tail.
        QTest::addRow("0.1") << QVariant(0.1) << Numero(0.1) << u"n0.10000000000000001"_s;
        QTest::addRow("3 entero") << QVariant(qint64(3)) << Numero(3) << u"n3"_s;
        QTest::addRow("3.0 doble") << QVariant(3.0) << Numero(3) << u"n3"_s;
        QTest::addRow("verdadero") << QVariant(true) << Numero() << u"ttrue"_s;
        QTest::addRow("falso") << QVariant(false) << Numero() << u"tfalse"_s;
        // NaN, as text or as a double, is no number and gets a text key. Infinity in the rows
        // below does pass as a number.
        QTest::addRow("texto nan") << QVariant(u"nan"_s) << Numero() << u"tnan"_s;
        QTest::addRow("doble NaN") << QVariant(kNan) << Numero() << u"tnan"_s;
        QTest::addRow("infinito") << QVariant(std::numeric_limits<double>::infinity())
                                  << Numero(std::numeric_limits<double>::infinity()) << u"ninf"_s;
        QTest::addRow("coma decimal") << QVariant(u"2,5"_s) << Numero() << u"t2,5"_s;
        QTest::addRow("texto abc") << QVariant(u"abc"_s) << Numero() << u"tabc"_s;
        // Blanks are ignored only around a number. A text key keeps them, so two spaces are a
        // value with the key "t" plus both spaces, and not an empty key.
        QTest::addRow("blancos") << QVariant(u"  "_s) << Numero() << u"t  "_s;
        QTest::addRow("null de JSON") << QJsonValue(QJsonValue::Null).toVariant() << Numero() << QString();
        QTest::addRow("inválido") << QVariant() << Numero() << QString();
        QTest::addRow("texto vacío") << QVariant(u""_s) << Numero() << QString();
        // The expected key is built with the same QVariant conversion, so the test does not depend
        // on how a date is written out.
        QTest::addRow("fecha") << QVariant(hora(8, 0)) << Numero()
                               << u"t"_s + QVariant(hora(8, 0)).toString();
    }

    void numeroYClave()
    {
        QFETCH(QVariant, valor);
        QFETCH(Numero, numero);
        QFETCH(QString, clave);
        QCOMPARE(tablero::numeroDe(valor), numero);
        QCOMPARE(tablero::claveDeValor(valor), clave);
    }

    // The sum 0.1 + 0.2 is 0.30000000000000004 as a double, so its key must differ from that of
    // 0.3. Text and number with the same value must still meet in one key.
    void claveDistingueDobles()
    {
        QVERIFY(tablero::claveDeValor(0.1 + 0.2) != tablero::claveDeValor(0.3));
        QCOMPARE(tablero::claveDeValor(u"12"_s), tablero::claveDeValor(12.0));
    }

    // The default of 8 is for a missing key only. A value that is there but cannot be read gives
    // no number, so a typing mistake does not silently turn into the default. Numeric text is
    // accepted with blanks around it, but not with a decimal comma.
    void numeroParam_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<Numero>("numero");
        QTest::addRow("ausente") << QJsonObject() << Numero(8);
        QTest::addRow("número") << QJsonObject{{u"h"_s, 2.5}} << Numero(2.5);
        QTest::addRow("texto con blancos") << QJsonObject{{u"h"_s, u" 2.5 "_s}} << Numero(2.5);
        QTest::addRow("coma decimal") << QJsonObject{{u"h"_s, u"2,5"_s}} << Numero();
        QTest::addRow("texto vacío") << QJsonObject{{u"h"_s, u""_s}} << Numero();
        QTest::addRow("texto nan") << QJsonObject{{u"h"_s, u"nan"_s}} << Numero();
        QTest::addRow("null") << QJsonObject{{u"h"_s, QJsonValue::Null}} << Numero();
        QTest::addRow("sí/no") << QJsonObject{{u"h"_s, true}} << Numero();
        QTest::addRow("lista") << QJsonObject{{u"h"_s, QJsonArray{1}}} << Numero();
    }

    void numeroParam()
    {
        QFETCH(QJsonObject, params);
        QFETCH(Numero, numero);
        QCOMPARE(tablero::numeroParam(params, u"h"_s, 8), numero);
    }

    void reducir_data()
    {
        QTest::addColumn<QVariantList>("celdas");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<Numero>("numero");
        // The numbers here are 1, 2.5 and 4, which add up to 7.5 and average 2.5. The count is 5
        // because it takes every non-empty cell, so "9" and true are included while the invalid
        // cell and the empty string are not.
        const QVariantList mezcla{1, QVariant(), 2.5, u"9"_s, true, 4, u""_s};
        QTest::addRow("suma") << mezcla << u"suma"_s << Numero(7.5);
        QTest::addRow("promedio") << mezcla << u"promedio"_s << Numero(2.5);
        QTest::addRow("conteo") << mezcla << u"conteo"_s << Numero(5);
        // The search for the last number goes past the empty cell and the text "5" and stops at 4.
        QTest::addRow("último salta lo que no es número") << QVariantList{3, 4, u"5"_s, QVariant()}
                                                          << u"ultimo"_s << Numero(4);
        QTest::addRow("modo desconocido") << mezcla << u"maximo"_s << Numero();
        // With no cells the count is a true 0, while sum, average and last value have no answer. A
        // sum of 0 would look like a measured value.
        QTest::addRow("vacía: conteo 0") << QVariantList() << u"conteo"_s << Numero(0);
        QTest::addRow("vacía: suma ninguna") << QVariantList() << u"suma"_s << Numero();
        QTest::addRow("vacía: promedio ninguno") << QVariantList() << u"promedio"_s << Numero();
        QTest::addRow("vacía: último ninguno") << QVariantList() << u"ultimo"_s << Numero();
        // Texts that look like numbers are counted but not added, so the sum is missing and not 7.
        const QVariantList textos{u"3"_s, u"4"_s};
        QTest::addRow("textos: suma ninguna") << textos << u"suma"_s << Numero();
        QTest::addRow("textos: conteo 2") << textos << u"conteo"_s << Numero(2);
        QTest::addRow("sí/no cuentan") << QVariantList{true, false} << u"conteo"_s << Numero(2);
        QTest::addRow("sí/no no suman") << QVariantList{true, false} << u"suma"_s << Numero();
    }

    void reducir()
    {
        QFETCH(QVariantList, celdas);
        QFETCH(QString, modo);
        QFETCH(Numero, numero);
        // The value is a named local because reducir() takes a pointer to it.
        const tablero::Valor v = tablero::ColumnaDeTabla{columnaDe(celdas), 0};
        QCOMPARE(tablero::reducir(&v, modo), numero);
    }

    void reducirOtrosValores()
    {
        // A null pointer is allowed and gives no number.
        QCOMPARE(tablero::reducir(nullptr, u"suma"_s), Numero());
        // The mode is ignored for a single number: counting a lone 7 gives 7, not 1.
        const tablero::Valor siete = QVariant(7);
        QCOMPARE(tablero::reducir(&siete, u"conteo"_s), Numero(7));
        const tablero::Valor texto = QVariant(u"7"_s);
        QCOMPARE(tablero::reducir(&texto, u"ultimo"_s), Numero());
        // Text gives nothing both as a QString alternative and, as above, inside a QVariant, even
        // when it reads as a number.
        const tablero::Valor soloTexto = u"7"_s;
        QCOMPARE(tablero::reducir(&soloTexto, u"ultimo"_s), Numero());
        // A whole table has no single column to reduce, so the result is empty although its only
        // column holds numbers.
        const tablero::Valor tabla = columnaDe({1, 2});
        QCOMPARE(tablero::reducir(&tabla, u"suma"_s), Numero());
        const tablero::Valor vacio;
        QCOMPARE(tablero::reducir(&vacio, u"conteo"_s), Numero());
        // An index outside the table gives no number even for the count. That differs from a valid
        // column without rows, whose count is 0.
        for (int indice : {-1, 1}) {
            const tablero::Valor fuera = tablero::ColumnaDeTabla{columnaDe({1, 2}), indice};
            QCOMPARE(tablero::reducir(&fuera, u"conteo"_s), Numero());
        }
        // A column reference may hold a null table, and that gives no number either.
        const tablero::Valor sinTabla = tablero::ColumnaDeTabla{nullptr, 0};
        QCOMPARE(tablero::reducir(&sinTabla, u"conteo"_s), Numero());
        // A row shorter than the table counts its missing cell as empty.
        auto corta = columnaDe({1, 2});
        // Only the first row gets a cell for the new column. Column 1 then reads 5 and a missing
        // cell, so the count is 1 and the last value is 5.
        corta->columnas.append({u"w"_s, tablero::TipoColumna::numero});
        corta->renglones[0].append(5);
        const tablero::Valor w = tablero::ColumnaDeTabla{corta, 1};
        QCOMPARE(tablero::reducir(&w, u"conteo"_s), Numero(1));
        QCOMPARE(tablero::reducir(&w, u"ultimo"_s), Numero(5));
    }

    // Modes and labels are parallel lists: "ultimo" goes with "Último valor" by position, so a new
    // mode has to be added to both at the same place.
    void modosReducir()
    {
        QCOMPARE(tablero::modosReducir(), (QStringList{u"ultimo"_s, u"suma"_s, u"promedio"_s, u"conteo"_s}));
        QCOMPARE(tablero::textosReducir(),
                 (QStringList{u"Último valor"_s, u"Suma"_s, u"Promedio"_s, u"Conteo"_s}));
    }

    // Each increment is the reading minus the last valid one, with a flag that marks a reset of
    // the counter. The list keeps one entry for each reading, so a NaN gets an entry of 0.
    void incrementosDeContador_data()
    {
        QTest::addColumn<QList<double>>("lecturas");
        QTest::addColumn<Numero>("anterior");
        QTest::addColumn<Incrementos>("incrementos");
        QTest::addColumn<double>("suma");
        // Starting from 9, the readings 10 and 12 give 1 and 2, NaN gives 0, and 15 gives 3
        // against the 12. Then 3 is below 15, so it is a reset and counts whole as 3, and 4 adds
        // 1. The total is 10.
        QTest::addRow("reinicio y NaN tras 9")
            << QList<double>{10, 12, kNan, 15, 3, 4} << Numero(9)
            << Incrementos{{1, false}, {2, false}, {0, false}, {3, false}, {3, true}, {1, false}} << 10.0;
        // Without an earlier reading the counter is taken to start at 0, so the first 5 counts in
        // full and the total is 7.
        QTest::addRow("sin anterior cuenta entera la primera")
            << QList<double>{5, 7} << Numero() << Incrementos{{5, false}, {2, false}} << 7.0;
        QTest::addRow("anterior NaN es como ninguno")
            << QList<double>{5} << Numero(kNan) << Incrementos{{5, false}} << 5.0;
        // Since the start is 0, a first reading of -2 is lower and counts as a reset, with its own
        // value as the increment. The next one is 1 - (-2) = 3, so the total is 1.
        QTest::addRow("primera bajo 0 sin anterior es reinicio")
            << QList<double>{-2, 1} << Numero() << Incrementos{{-2, true}, {3, false}} << 1.0;
        QTest::addRow("iguales no suman")
            << QList<double>{4, 4} << Numero(4) << Incrementos{{0, false}, {0, false}} << 0.0;
        // After the NaN the reference is still 6, so 8 adds 2. Moving the reference would lose or
        // repeat part of the count.
        QTest::addRow("NaN no mueve la referencia")
            << QList<double>{kNan, 8} << Numero(6) << Incrementos{{0, false}, {2, false}} << 2.0;
        QTest::addRow("sin lecturas") << QList<double>() << Numero(3) << Incrementos() << 0.0;
    }

    void incrementosDeContador()
    {
        QFETCH(QList<double>, lecturas);
        QFETCH(Numero, anterior);
        QFETCH(Incrementos, incrementos);
        QFETCH(double, suma);
        // The list and the total are computed from the same arguments, so the two functions cannot
        // drift apart unnoticed.
        QCOMPARE(tablero::incrementosDeContador(lecturas, anterior), incrementos);
        QCOMPARE(tablero::sumarIncrementos(lecturas, anterior), suma);
    }

    // A row lasts from its own time to that of the next row, and the last one lasts until hasta.
    // The intervals are then cut to the window from desde to hasta, and empty ones are dropped.
    // The number in each interval is the row index, with -1 for the stretch that belongs to
    // previo, the time before the first row.
    void intervalosDeRenglones_data()
    {
        QTest::addColumn<Horas>("horas");
        QTest::addColumn<QDateTime>("desde");
        QTest::addColumn<QDateTime>("hasta");
        QTest::addColumn<std::optional<QDateTime>>("previo");
        QTest::addColumn<Intervalos>("intervalos");
        const Horas tres{hora(8, 0), hora(8, 10), hora(8, 30)};
        // Row 0 runs from 8:00 to 8:10 and is cut to start at 8:05. Row 1 runs until 8:30 and is
        // cut at 8:20. Row 2 starts at 8:30, after the window, and disappears.
        QTest::addRow("recortados a la ventana")
            << tres << hora(8, 5) << hora(8, 20) << std::optional<QDateTime>()
            << Intervalos{{0, hora(8, 5), hora(8, 10)}, {1, hora(8, 10), hora(8, 20)}};
        // The earlier stretch would run from 7:00 to 8:00, which ends before the window opens at
        // 8:05, so no interval with -1 appears.
        QTest::addRow("previo que queda antes de la ventana")
            << tres << hora(8, 5) << hora(8, 20) << std::optional<QDateTime>(hora(7, 0))
            << Intervalos{{0, hora(8, 5), hora(8, 10)}, {1, hora(8, 10), hora(8, 20)}};
        // Here the window opens at 7:30, so the earlier stretch from 7:00 to 8:00 survives as 7:30
        // to 8:00.
        QTest::addRow("previo dentro de la ventana")
            << tres << hora(7, 30) << hora(8, 20) << std::optional<QDateTime>(hora(7, 0))
            << Intervalos{{-1, hora(7, 30), hora(8, 0)},
                          {0, hora(8, 0), hora(8, 10)},
                          {1, hora(8, 10), hora(8, 20)}};
        // With no rows to end it, the earlier state fills the whole window.
        QTest::addRow("previo sin renglones llega a hasta")
            << Horas() << hora(7, 30) << hora(8, 20) << std::optional<QDateTime>(hora(7, 0))
            << Intervalos{{-1, hora(7, 30), hora(8, 20)}};
        // An optional that holds an invalid time is treated like an empty one.
        QTest::addRow("previo inválido no cuenta")
            << Horas{hora(8, 0)} << QDateTime() << hora(9, 0) << std::optional<QDateTime>(QDateTime())
            << Intervalos{{0, hora(8, 0), hora(9, 0)}};
        // Row 0 ends at the moment it starts, since row 1 has the same time. It is left out, and
        // the remaining intervals keep their original row indexes 1 and 2.
        QTest::addRow("misma hora: el primero queda vacío")
            << Horas{hora(8, 0), hora(8, 0), hora(8, 30)} << QDateTime() << hora(9, 0)
            << std::optional<QDateTime>()
            << Intervalos{{1, hora(8, 0), hora(8, 30)}, {2, hora(8, 30), hora(9, 0)}};
        QTest::addRow("desde inválido no recorta")
            << Horas{hora(6, 0), hora(7, 0)} << QDateTime() << hora(7, 30) << std::optional<QDateTime>()
            << Intervalos{{0, hora(6, 0), hora(7, 0)}, {1, hora(7, 0), hora(7, 30)}};
        // Without a valid end the last row has no known length, so only the rows followed by
        // another one get an interval.
        QTest::addRow("hasta inválido quita el último")
            << Horas{hora(6, 0), hora(7, 0)} << QDateTime() << QDateTime() << std::optional<QDateTime>()
            << Intervalos{{0, hora(6, 0), hora(7, 0)}};
    }

    void intervalosDeRenglones()
    {
        QFETCH(Horas, horas);
        QFETCH(QDateTime, desde);
        QFETCH(QDateTime, hasta);
        QFETCH(std::optional<QDateTime>, previo);
        QFETCH(Intervalos, intervalos);
        QCOMPARE(tablero::intervalosDeRenglones(horas, desde, hasta, previo), intervalos);
    }

    void tablaDeEntrada()
    {
        tablero::Contexto c;
        QVERIFY(!tablero::tablaDeEntrada(c, u"tabla"_s));
        auto t = columnaDe({1});
        auto otra = columnaDe({2});
        // The list puts an empty value, a column and a null table ahead of the real one. The
        // search must pass all three, even though the column refers to a table of its own.
        c.entradas.insert(u"tabla"_s, {tablero::Valor(), tablero::ColumnaDeTabla{otra, 0},
                                      tablero::Valor(std::shared_ptr<tablero::Tabla>()), tablero::Valor(t),
                                      tablero::Valor(otra)});
        // The shared pointers are compared, so the table returned must be the very one connected
        // and not a copy. It is also the first of the two tables.
        QCOMPARE(tablero::tablaDeEntrada(c, u"tabla"_s), t);
        QVERIFY(!tablero::tablaDeEntrada(c, u"catalogo"_s));
    }

    // A single text is taken as a list of one. Anything else that is not a list gives an empty
    // result.
    void listaDeTextos_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QStringList>("textos");
        QTest::addRow("un texto") << QJsonValue(u"a"_s) << QStringList{u"a"_s};
        QTest::addRow("texto vacío") << QJsonValue(u""_s) << QStringList();
        // The empty text, the number 3 and the second "a" are dropped, and the rest keep their
        // order. "A" and " b" stay, because duplicates are compared exactly, without trimming or
        // ignoring case.
        QTest::addRow("lista")
            << QJsonValue(QJsonArray{u"a"_s, u""_s, u"b"_s, u"a"_s, 3, u"A"_s, u" b"_s})
            << QStringList{u"a"_s, u"b"_s, u"A"_s, u" b"_s};
        QTest::addRow("objeto") << QJsonValue(QJsonObject{{u"a"_s, u"b"_s}}) << QStringList();
        QTest::addRow("número") << QJsonValue(3) << QStringList();
        QTest::addRow("ausente") << QJsonValue(QJsonValue::Undefined) << QStringList();
    }

    void listaDeTextos()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(QStringList, textos);
        QCOMPARE(tablero::listaDeTextos(valor), textos);
    }

    void salidasDeTabla()
    {
        // Of the five schema entries, one has an empty name, one has no name and one repeats "ts",
        // so only "ts" and "piezas" may become pins.
        const QJsonArray esquema{QJsonObject{{u"nombre"_s, u"ts"_s}}, QJsonObject{{u"nombre"_s, u""_s}},
                                 QJsonObject{{u"tipo"_s, u"texto"_s}}, QJsonObject{{u"nombre"_s, u"piezas"_s}},
                                 QJsonObject{{u"nombre"_s, u"ts"_s}}};
        // The extra names follow those of the schema. "piezas" is already there, the empty name is
        // skipped and the repeated "total" is taken once, which leaves one new pin.
        const QList<tablero::PinDef> pines =
            tablero::salidasDeTabla(esquema, {u"piezas"_s, u"total"_s, QString(), u"total"_s});
        QStringList ids;
        for (const tablero::PinDef &p : pines) {
            ids.append(p.id);
            QVERIFY(!p.varias && !p.opcional);
            QCOMPARE(p.tipo, p.id == u"tabla" ? u"tabla"_s : u"columna"_s);
        }
        // The table pin comes first, then the columns. Their ids carry the prefix "col:", so a
        // column named "tabla" could not clash with the table pin, while the visible name has no
        // prefix.
        QCOMPARE(ids, (QStringList{u"tabla"_s, u"col:ts"_s, u"col:piezas"_s, u"col:total"_s}));
        QCOMPARE(pines.first().nombre, u"Tabla"_s);
        QCOMPARE(pines.last().nombre, u"total"_s);
    }

    void formatearNumero_data()
    {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texto");
        // The currency format rounds to the decimals asked for and groups thousands with commas,
        // but adds no currency sign.
        QTest::addRow("moneda negativa") << -1234.567 << u"moneda"_s << 2 << u"-1,234.57"_s;
        QTest::addRow("moneda millón") << 1234567.0 << u"moneda"_s << 0 << u"1,234,567"_s;
        // The percent format only appends the sign; the value must already be a percentage. So
        // 0.25 without decimals rounds to "0 %" and does not become 25 %.
        QTest::addRow("porcentaje sin decimales") << 0.25 << u"porcentaje"_s << 0 << u"0 %"_s;
        QTest::addRow("porcentaje no multiplica") << 0.5 << u"porcentaje"_s << 1 << u"0.5 %"_s;
        QTest::addRow("porcentaje 50") << 50.0 << u"porcentaje"_s << 1 << u"50.0 %"_s;
        // The plain format does not group thousands. The exact half in 1234.5 rounds up to 1235,
        // where rounding to even would give 1234.
        QTest::addRow("número sin separador") << 1234.5 << u"numero"_s << 0 << u"1235"_s;
        QTest::addRow("número con decimales") << 1234.5 << u"numero"_s << 2 << u"1234.50"_s;
        // An unknown format is written like a plain number and is not refused.
        QTest::addRow("formato desconocido") << 1234.5 << u"otro"_s << 1 << u"1234.5"_s;
    }

    void formatearNumero()
    {
        QFETCH(double, numero);
        QFETCH(QString, formato);
        QFETCH(int, decimales);
        QFETCH(QString, texto);
        QCOMPARE(tablero::formatearNumero(numero, formato, decimales), texto);
    }

    void formatos()
    {
        QCOMPARE(tablero::formatosNumero(), (QStringList{u"numero"_s, u"porcentaje"_s, u"moneda"_s}));
        QCOMPARE(tablero::textoFormato(u"numero"_s), u"Número"_s);
        QCOMPARE(tablero::textoFormato(u"porcentaje"_s), u"Porcentaje"_s);
        QCOMPARE(tablero::textoFormato(u"moneda"_s), u"Moneda"_s);
        // A format without a label of its own is shown by its id, so the text is never blank for
        // an unknown one.
        QCOMPARE(tablero::textoFormato(u"dinero"_s), u"dinero"_s);
    }
};

QTEST_GUILESS_MAIN(PruebaValores)
#include "PruebaValores.moc"
