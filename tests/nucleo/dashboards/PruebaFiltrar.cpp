/*
 * Checks the filter block of a dashboard through evaluarFiltrar, and also tests directly the
 * helpers that compare a cell with a condition or read a number out of a JSON value. The usual
 * path is a fresh table from piezas(), wrapped by contexto() as input and parameters, evaluated,
 * and read back with ids() or tablaDe(). A selection arrives as a tablero::Filtro on a second
 * input and narrows the rows together with the conditions. Most expectations are lists of row ids,
 * so changing a row of piezas() means going through them again. The tests share no state and can
 * run in any order.
 */
#include "dashboards/catalogo.h"
#include "dashboards/filtrar.h"
#include "dashboards/valores.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <limits>
#include <memory>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;

// Qt Test stores the columns of a data table as metatypes, so a type of our own used in addColumn
// and QFETCH has to be declared here, before the test class.
Q_DECLARE_METATYPE(QList<tablero::Valor>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(tablero::TipoColumna)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Returns the output table, or null both when the block left no "tabla" output and when that
// output holds another kind of value. Callers that dereference the result at once rely on a run
// that succeeded.
std::shared_ptr<tablero::Tabla> tablaDe(const tablero::Resultado &r)
{
    const auto it = r.salidas.constFind(u"tabla"_s);
    if (it == r.salidas.cend())
        return nullptr;
    // get_if yields a pointer to the shared_ptr inside the variant, or null for another
    // alternative, so a wrong kind ends as a null table and not as an exception.
    const auto *t = std::get_if<std::shared_ptr<tablero::Tabla>>(&it.value());
    return t ? *t : nullptr;
}

// Builds a local time in May 2024, with the day first and the hour second: hora(2, 8) is 8:00 on
// the 2nd. No zone is given, which matters for the condition whose text carries a "Z".
QDateTime hora(int dia, int h)
{
    return QDateTime(QDate(2024, 5, dia), QTime(h, 0));
}

// One column of each kind, a key column "id" and a row per kind of empty
// cell: null, invalid, empty text and a row too short to have the cells.
std::shared_ptr<tablero::Tabla> piezas()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"scada.piezas"_s;
    t->columnas = {{u"id"_s, TipoColumna::numero},
                   {u"n"_s, TipoColumna::numero},
                   {u"texto"_s, TipoColumna::texto},
                   {u"ts"_s, TipoColumna::fecha},
                   {u"ok"_s, TipoColumna::sino}};
    // Row 3 holds the text "5" in a number column on purpose: it is not empty, yet it must not
    // compare as the number 5. Row 8 has just its id, so reading its other columns goes past the
    // end of the list.
    t->renglones = {
        {1, 12, u"a"_s, hora(1, 7), true},
        {2, 5, u"B"_s, hora(1, 8), false},
        {3, u"5"_s, u"c"_s, hora(1, 9), true},
        {4, 20.5, u"plc-3"_s, hora(2, 8), false},
        {5, QVariant::fromValue(nullptr), u"Control PLC"_s, QVariant::fromValue(nullptr), QVariant()},
        {6, QVariant(), u""_s, QVariant(), QVariant()},
        {7, u""_s, u"PLC"_s, QVariant(), QVariant()},
        {8},
    };
    // The fields from here on play no part in choosing rows. They are filled in so that
    // sinCondiciones can tell whether the output table carries them over or loses them.
    t->anteriores = {{0, 1, u"z"_s, hora(1, 6), true}};
    t->desde = hora(1, 7);
    t->hasta = hora(3, 0);
    t->practica = true;
    t->completa = false;
    t->sinPareja = 2;
    return t;
}

// The value stays a QJsonValue, so a test can pass the number 5 or the text "5" and exercise both
// ways a document may hold it.
QJsonObject condicion(const QString &columna, const QString &op, const QJsonValue &valor)
{
    return {{u"columna"_s, columna}, {u"op"_s, op}, {u"valor"_s, valor}};
}

// The default argument is evaluated anew at each call, so a test that does not pass a table gets
// its own and cannot disturb another one. A test that must compare with the input, or change it
// first, passes the table in.
tablero::Contexto contexto(const QJsonArray &condiciones, const std::shared_ptr<tablero::Tabla> &t = piezas())
{
    tablero::Contexto c;
    c.nodoId = u"f1"_s;
    c.entradas.insert(u"tabla"_s, {tablero::Valor(t)});
    c.params.insert(u"condiciones"_s, condiciones);
    return c;
}

// The ids of the rows kept.
QList<int> ids(const tablero::Resultado &r)
{
    // A missing table gives the same empty list as a table without rows. A test expecting no rows
    // should therefore look at the error too, as condiciones() does before it compares the ids.
    QList<int> lista;
    if (const auto t = tablaDe(r)) {
        for (const QVariantList &renglon : t->renglones)
            lista.append(renglon.value(0).toInt());
    }
    return lista;
}

// The two flags are independent: activo says whether the selection filters at all, completo
// whether the choice is finished. The key column is "id" unless a test names another, so the keys
// are normally row ids of piezas().
tablero::Filtro seleccion(const QVariantList &llaves, bool activo, bool completo, const QString &columna = u"id"_s)
{
    tablero::Filtro f;
    f.columna = columna;
    f.llaves = llaves;
    f.activo = activo;
    f.completo = completo;
    return f;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name without the suffix. Renaming one of a pair without the other
// leaves the test without its rows.
class PruebaFiltrar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sinCondiciones()
    {
        const auto entrada = piezas();
        const tablero::Resultado r = tablero::evaluarFiltrar(contexto({}, entrada));
        QVERIFY(r.error.isEmpty());
        QVERIFY(r.vista.isEmpty());
        const auto t = tablaDe(r);
        QVERIFY(t);
        // This compares pointers: even with nothing to filter the block must hand out a new table,
        // so that later changes to the output cannot reach the input that other blocks may hold.
        QVERIFY(t != entrada);
        // The output is named after the node, "f1" from contexto(), and no longer after the source
        // "scada.piezas". Everything else is expected to match the input.
        QCOMPARE(t->nombre, u"f1"_s);
        QCOMPARE(t->columnas, entrada->columnas);
        QCOMPARE(t->renglones, entrada->renglones);
        QCOMPARE(t->anteriores, entrada->anteriores);
        QCOMPARE(t->desde, entrada->desde);
        QCOMPARE(t->hasta, entrada->hasta);
        QVERIFY(t->practica);
        QVERIFY(!t->completa);
        QVERIFY(!t->faltaElegir);
        QCOMPARE(t->sinPareja, 2);
    }

    // Every operator against every column kind, with the empty cells of
    // rows 5 to 8 among the rows.
    void condiciones_data()
    {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QList<int>>("quedan");
        // The number is given as text here, so these rows also check that a text value is
        // converted for a number column. Row 3, whose cell is itself the text "5", still fails "="
        // because cells are not converted.
        const QJsonValue cinco(u"5"_s);
        QTest::addRow("número =") << u"n"_s << u"="_s << cinco << QList<int>{2};
        // "≠" is the complement of "=" and not a comparison of its own: cells that cannot be
        // compared, such as the text in row 3 and the empty ones in rows 5 to 8, are kept.
        QTest::addRow("número ≠") << u"n"_s << u"≠"_s << cinco << QList<int>{1, 3, 4, 5, 6, 7, 8};
        QTest::addRow("número >") << u"n"_s << u">"_s << cinco << QList<int>{1, 4};
        QTest::addRow("número ≥") << u"n"_s << u"≥"_s << cinco << QList<int>{1, 2, 4};
        QTest::addRow("número <") << u"n"_s << u"<"_s << QJsonValue(12) << QList<int>{2};
        QTest::addRow("número ≤") << u"n"_s << u"≤"_s << QJsonValue(12) << QList<int>{1, 2};
        QTest::addRow("número con blancos") << u"n"_s << u"="_s << QJsonValue(u" 12 "_s) << QList<int>{1};
        // A value that is no number matches nothing with "=" and everything with "≠", and the
        // block reports no error for it. The same rule covers the decimal comma below: "20,5" is
        // not read as 20.5.
        QTest::addRow("número abc =") << u"n"_s << u"="_s << QJsonValue(u"abc"_s) << QList<int>{};
        QTest::addRow("número abc ≠") << u"n"_s << u"≠"_s << QJsonValue(u"abc"_s)
                                      << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::addRow("número coma decimal") << u"n"_s << u"<"_s << QJsonValue(u"20,5"_s) << QList<int>{};
        QTest::addRow("número coma decimal ≠") << u"n"_s << u"≠"_s << QJsonValue(u"20,5"_s)
                                               << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::addRow("número punto decimal") << u"n"_s << u"≥"_s << QJsonValue(u"20.5"_s) << QList<int>{4};
        // Searching works on the written form of the number: "12" and "20.5" contain a 2, while
        // "5" does not.
        QTest::addRow("número contiene") << u"n"_s << u"contiene"_s << QJsonValue(u"2"_s) << QList<int>{1, 4};
        QTest::addRow("número vacío") << u"n"_s << u"vacío"_s << QJsonValue() << QList<int>{5, 6, 7, 8};
        // Row 3 counts as filled: a cell of the wrong kind is not an empty cell, even though it
        // fails the numeric comparisons.
        QTest::addRow("número no vacío") << u"n"_s << u"no vacío"_s << QJsonValue() << QList<int>{1, 2, 3, 4};
        // The order is by character code and not alphabetical, so capitals come before small
        // letters: "B", "Control PLC" and "PLC" are all below "b", while "c" and "plc-3" are above
        // it.
        QTest::addRow("texto < b") << u"texto"_s << u"<"_s << QJsonValue(u"b"_s) << QList<int>{1, 2, 5, 7};
        QTest::addRow("texto = distingue mayúsculas") << u"texto"_s << u"="_s << QJsonValue(u"b"_s)
                                                     << QList<int>{};
        QTest::addRow("texto ≥ c") << u"texto"_s << u"≥"_s << QJsonValue(u"c"_s) << QList<int>{3, 4};
        // Unlike "=" and "<", searching ignores case: "PLC" also finds "plc-3" in row 4.
        QTest::addRow("texto contiene PLC") << u"texto"_s << u"contiene"_s << QJsonValue(u"PLC"_s)
                                            << QList<int>{4, 5, 7};
        QTest::addRow("texto contiene vacío") << u"texto"_s << u"contiene"_s << QJsonValue(u""_s)
                                              << QList<int>{1, 2, 3, 4, 5, 7};
        QTest::addRow("texto ≠ vacía") << u"texto"_s << u"≠"_s << QJsonValue(u"a"_s)
                                       << QList<int>{2, 3, 4, 5, 6, 7, 8};
        QTest::addRow("texto vacío") << u"texto"_s << u"vacío"_s << QJsonValue() << QList<int>{6, 8};
        QTest::addRow("fecha ≥") << u"ts"_s << u"≥"_s << QJsonValue(u"2024-05-01T08:00:00"_s)
                                 << QList<int>{2, 3, 4};
        QTest::addRow("fecha =") << u"ts"_s << u"="_s << QJsonValue(u"2024-05-01T08:00:00"_s) << QList<int>{2};
        // The zone of the text has to be honoured: read as plain local time, 06:00 would be before
        // all rows and none would stay. Keeping just the row of 07:00 fits a local zone two hours
        // ahead of UTC, where 06:00Z is 08:00, so the expectation depends on the zone the test
        // runs in.
        QTest::addRow("fecha con zona") << u"ts"_s << u"<"_s << QJsonValue(u"2024-05-01T06:00:00Z"_s)
                                        << QList<int>{1};
        QTest::addRow("fecha no ISO =") << u"ts"_s << u"="_s << QJsonValue(u"01/05/2024"_s) << QList<int>{};
        QTest::addRow("fecha no ISO ≠") << u"ts"_s << u"≠"_s << QJsonValue(u"01/05/2024"_s)
                                        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
        // The limit lies after all the dates, so the only rows that can drop out are those without
        // one. An empty date does not count as an early date.
        QTest::addRow("fecha ≤ vacía") << u"ts"_s << u"≤"_s << QJsonValue(u"2024-06-01T00:00:00"_s)
                                       << QList<int>{1, 2, 3, 4};
        QTest::addRow("sí/no = true") << u"ok"_s << u"="_s << QJsonValue(u"true"_s) << QList<int>{1, 3};
        // The value may come as a JSON boolean or as the text of one, as in the row above, and
        // both must pick rows by the same rule. Rows 5 to 8 have no value and belong to neither
        // side.
        QTest::addRow("sí/no = JSON false") << u"ok"_s << u"="_s << QJsonValue(false) << QList<int>{2, 4};
        QTest::addRow("sí/no no vacío") << u"ok"_s << u"no vacío"_s << QJsonValue() << QList<int>{1, 2, 3, 4};
    }

    void condiciones()
    {
        QFETCH(QString, columna);
        QFETCH(QString, op);
        QFETCH(QJsonValue, valor);
        QFETCH(QList<int>, quedan);
        const tablero::Resultado r = tablero::evaluarFiltrar(contexto({condicion(columna, op, valor)}));
        // The error is compared first because a failed block would also give an empty id list,
        // which some rows expect as their right answer.
        QCOMPARE(r.error, QString());
        QCOMPARE(ids(r), quedan);
    }

    void todasLasCondiciones()
    {
        // Conditions are joined with "and": n ≥ 5 keeps rows 1, 2 and 4, and the second condition
        // then drops row 2, whose text is exactly "B".
        const tablero::Resultado r = tablero::evaluarFiltrar(contexto(
            {condicion(u"n"_s, u"≥"_s, 5), condicion(u"texto"_s, u"≠"_s, u"B"_s)}));
        QCOMPARE(ids(r), (QList<int>{1, 4}));
        // A condition without a value compares with null: its text is empty.
        const tablero::Resultado sinValor = tablero::evaluarFiltrar(
            contexto({QJsonObject{{u"columna"_s, u"texto"_s}, {u"op"_s, u">"_s}}}));
        QCOMPARE(ids(sinValor), (QList<int>{1, 2, 3, 4, 5, 7}));
    }

    void celdaVacia_data()
    {
        QTest::addColumn<QVariant>("celda");
        QTest::addRow("nula") << QVariant::fromValue(nullptr);
        QTest::addRow("inválida") << QVariant();
        QTest::addRow("texto vacío") << QVariant(u""_s);
    }

    void celdaVacia()
    {
        QFETCH(QVariant, celda);
        // Running through comparaciones() means an operator added later is tested here at once,
        // and must answer false for an empty cell unless the expectation below is extended.
        for (const QString &op : tablero::comparaciones()) {
            for (TipoColumna tipo : {TipoColumna::numero, TipoColumna::texto, TipoColumna::fecha, TipoColumna::sino}) {
                const tablero::Condicion c{0, tipo, op, QJsonValue(u""_s)};
                // An empty cell satisfies "vacío" and "≠" and nothing else, whatever the column
                // kind, and the three forms of empty in the data table have to agree on it.
                const bool esperado = op == u"vacío" || op == u"≠";
                QVERIFY2(tablero::cumpleCondicion(celda, c) == esperado, qPrintable(op));
            }
        }
    }

    void compararCelda_data()
    {
        QTest::addColumn<QVariant>("celda");
        QTest::addColumn<TipoColumna>("tipo");
        QTest::addColumn<QJsonValue>("valor");
        // The order is -1, 0 or 1 for a cell below, equal to or above the value. An optional
        // without a value means that the two cannot be compared, which is different from 0.
        QTest::addColumn<std::optional<int>>("orden");
        QTest::addRow("número menor") << QVariant(3) << TipoColumna::numero << QJsonValue(4) << std::optional(-1);
        QTest::addRow("número igual de texto") << QVariant(4.0) << TipoColumna::numero << QJsonValue(u"4"_s)
                                               << std::optional(0);
        // Conversion goes one way: the text "4" of a condition becomes a number above, but a text
        // cell in a number column is not converted. A boolean cell is not taken for 1 either.
        QTest::addRow("celda de texto en número") << QVariant(u"5"_s) << TipoColumna::numero << QJsonValue(5)
                                                  << std::optional<int>();
        QTest::addRow("sí/no en número") << QVariant(true) << TipoColumna::numero << QJsonValue(1)
                                         << std::optional<int>();
        QTest::addRow("valor null en número") << QVariant(1) << TipoColumna::numero << QJsonValue()
                                              << std::optional<int>();
        QTest::addRow("B antes que a") << QVariant(u"B"_s) << TipoColumna::texto << QJsonValue(u"a"_s)
                                       << std::optional(-1);
        // In a text column both sides become text first, so 10 comes before 9 because "1" comes
        // before "9".
        QTest::addRow("número en texto") << QVariant(10) << TipoColumna::texto << QJsonValue(9)
                                         << std::optional(-1);
        QTest::addRow("sí/no como texto") << QVariant(false) << TipoColumna::sino << QJsonValue(u"false"_s)
                                          << std::optional(0);
        QTest::addRow("fecha mayor") << QVariant(hora(2, 8)) << TipoColumna::fecha
                                     << QJsonValue(u"2024-05-01T08:00:00"_s) << std::optional(1);
        QTest::addRow("fecha no ISO") << QVariant(hora(2, 8)) << TipoColumna::fecha << QJsonValue(u"mayo"_s)
                                      << std::optional<int>();
        // Either side can spoil a date comparison: the row above has a condition that is no date,
        // this one a cell that is none. Both give no order instead of a guess.
        QTest::addRow("celda sin fecha") << QVariant(u"mañana"_s) << TipoColumna::fecha
                                         << QJsonValue(u"2024-05-01T08:00:00"_s) << std::optional<int>();
    }

    void compararCelda()
    {
        QFETCH(QVariant, celda);
        QFETCH(TipoColumna, tipo);
        QFETCH(QJsonValue, valor);
        QFETCH(std::optional<int>, orden);
        QCOMPARE(tablero::compararCelda(celda, tipo, valor), orden);
    }

    void numeroDeJson_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<std::optional<double>>("numero");
        QTest::addRow("número") << QJsonValue(2.5) << std::optional(2.5);
        QTest::addRow("texto con blancos") << QJsonValue(u" 12 "_s) << std::optional(12.0);
        QTest::addRow("exponente") << QJsonValue(u"1e3"_s) << std::optional(1000.0);
        // The comma is rejected both as decimal and as thousands separator, and the point is
        // always decimal: "1.000" is 1 and not a thousand. Accepting a comma here would change the
        // rows that documentoGuardado() expects.
        QTest::addRow("coma decimal") << QJsonValue(u"2,5"_s) << std::optional<double>();
        QTest::addRow("punto decimal") << QJsonValue(u"2.5"_s) << std::optional(2.5);
        QTest::addRow("coma de miles") << QJsonValue(u"1,000"_s) << std::optional<double>();
        QTest::addRow("punto con tres ceros") << QJsonValue(u"1.000"_s) << std::optional(1.0);
        QTest::addRow("uno y medio con ceros") << QJsonValue(u"1.500"_s) << std::optional(1.5);
        QTest::addRow("doce cifras") << QJsonValue(u"1.23456789012e+12"_s) << std::optional(1234567890120.0);
        QTest::addRow("espacio de miles") << QJsonValue(u"1 000"_s) << std::optional<double>();
        // Passes against 0.0 because negative and positive zero compare equal, so the sign is not
        // checked.
        QTest::addRow("menos cero") << QJsonValue(u"-0"_s) << std::optional(0.0);
        QTest::addRow("letras detrás") << QJsonValue(u"12abc"_s) << std::optional<double>();
        QTest::addRow("hexadecimal") << QJsonValue(u"0x10"_s) << std::optional<double>();
        QTest::addRow("infinito") << QJsonValue(u"inf"_s) << std::optional(std::numeric_limits<double>::infinity());
        QTest::addRow("cifra árabe") << QJsonValue(u"\u0663"_s) << std::optional<double>();
        QTest::addRow("texto vacío") << QJsonValue(u""_s) << std::optional<double>();
        // "inf" is accepted but "nan" is not. A NaN compares false even with itself, so as a value
        // it could not be ordered against any cell.
        QTest::addRow("nan") << QJsonValue(u"nan"_s) << std::optional<double>();
        QTest::addRow("sí/no") << QJsonValue(true) << std::optional<double>();
        QTest::addRow("null") << QJsonValue() << std::optional<double>();
    }

    void numeroDeJson()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(std::optional<double>, numero);
        QCOMPARE(tablero::numeroDeJson(valor), numero);
    }

    // Conditions as saved documents hold them, published ones too: their texts
    // are read in the C locale, whatever rule the editor's fields follow, so
    // a dashboard keeps the rows it kept when it was saved. A text that is no
    // number there holds only for "≠" and never fails the block.
    void documentoGuardado_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QList<int>>("quedan");
        QTest::addRow("uno y medio con ceros") << u"="_s << u"1.500"_s << QList<int>{1};
        // Tells the two readings apart: as 1 the text keeps row 5 alone, as a thousand it would
        // keep all five rows.
        QTest::addRow("uno con tres ceros") << u"≤"_s << u"1.000"_s << QList<int>{5};
        QTest::addRow("exponente") << u"="_s << u"1e3"_s << QList<int>{2};
        QTest::addRow("exponente con signo") << u"≥"_s << u"2.5E+0"_s << QList<int>{2, 3};
        QTest::addRow("coma decimal =") << u"="_s << u"2,5"_s << QList<int>{};
        QTest::addRow("coma decimal ≠") << u"≠"_s << u"2,5"_s << QList<int>{1, 2, 3, 4, 5};
        // Read as 1, this would keep rows 1 to 4. Since the comma makes it no number at all,
        // nothing is above it.
        QTest::addRow("coma de miles") << u">"_s << u"1,000"_s << QList<int>{};
        QTest::addRow("espacio de miles") << u"="_s << u"1 000"_s << QList<int>{};
    }

    void documentoGuardado()
    {
        QFETCH(QString, op);
        QFETCH(QString, valor);
        QFETCH(QList<int>, quedan);
        auto t = std::make_shared<tablero::Tabla>();
        t->columnas = {{u"id"_s, TipoColumna::numero}, {u"n"_s, TipoColumna::numero}};
        // The values are picked so that a wrong reading shows: 1.5, 2.5 and 1 next to 1000 give
        // different rows depending on how a point or a comma is understood.
        t->renglones = {{1, 1.5}, {2, 1000}, {3, 2.5}, {4, 2}, {5, 1}};
        const tablero::Resultado r = tablero::evaluarFiltrar(contexto({condicion(u"n"_s, op, valor)}, t));
        QCOMPARE(r.error, QString());
        QCOMPARE(ids(r), quedan);
    }

    void errores_data()
    {
        QTest::addColumn<QJsonArray>("condiciones");
        QTest::addColumn<QString>("error");
        QTest::addRow("columna que no existe") << QJsonArray{condicion(u"precio"_s, u"="_s, 1)}
                                               << u"Ya no existe la columna precio."_s;
        QTest::addRow("columna vacía") << QJsonArray{condicion(u""_s, u"="_s, 1)}
                                       << u"Ya no existe la columna ."_s;
        // Column names are matched with their exact case: "n" exists in piezas(), "N" does not.
        QTest::addRow("columna con otras mayúsculas") << QJsonArray{condicion(u"N"_s, u"="_s, 1)}
                                                      << u"Ya no existe la columna N."_s;
        // An entry that is not an object behaves like one with an empty column name, which gives
        // the same message as the row for an empty column and no crash.
        QTest::addRow("no es un objeto") << QJsonArray{3} << u"Ya no existe la columna ."_s;
        QTest::addRow("op igual") << QJsonArray{condicion(u"n"_s, u"igual"_s, 1)}
                                  << u"Filtrar no sabe comparar con \"igual\"."_s;
        QTest::addRow("op != de teclado") << QJsonArray{condicion(u"n"_s, u"!="_s, 1)}
                                          << u"Filtrar no sabe comparar con \"!=\"."_s;
        QTest::addRow("op Vacío") << QJsonArray{condicion(u"n"_s, u"Vacío"_s, 1)}
                                  << u"Filtrar no sabe comparar con \"Vacío\"."_s;
        // The conditions are checked in their order. The first is valid, the second has an unknown
        // operator and the third an unknown column, so the message must speak of "~" and not of
        // the column x.
        QTest::addRow("la primera mala decide")
            << QJsonArray{condicion(u"n"_s, u"="_s, 1), condicion(u"n"_s, u"~"_s, 1), condicion(u"x"_s, u"="_s, 1)}
            << u"Filtrar no sabe comparar con \"~\"."_s;
    }

    void errores()
    {
        QFETCH(QJsonArray, condiciones);
        QFETCH(QString, error);
        tablero::Contexto c = contexto(condiciones);
        // A broken selection too: the conditions are judged first.
        c.entradas.insert(u"seleccion"_s, {seleccion({1}, true, true, u"llave"_s)});
        const tablero::Resultado r = tablero::evaluarFiltrar(c);
        QCOMPARE(r.error, error);
        QVERIFY(r.salidas.isEmpty());
    }

    void sinTabla()
    {
        tablero::Contexto c;
        // A column of a table is connected where a whole table is needed. It counts as no table,
        // with the same message as an input that was never connected.
        c.entradas.insert(u"tabla"_s, {tablero::ColumnaDeTabla{piezas(), 0}});
        QCOMPARE(tablero::evaluarFiltrar(c).error, u"Falta conectar una tabla."_s);
        QCOMPARE(tablero::evaluarFiltrar(tablero::Contexto()).error, u"Falta conectar una tabla."_s);
    }

    void selecciones_data()
    {
        QTest::addColumn<QList<tablero::Valor>>("llega");
        QTest::addColumn<bool>("faltaAntes");
        QTest::addColumn<QList<int>>("quedan");
        QTest::addColumn<bool>("falta");
        QTest::addColumn<QString>("error");
        using V = QList<tablero::Valor>;
        // The key "4" is text while the id is the number 4: keys are matched across kinds, as
        // llavesDeOtraClase() checks in detail.
        QTest::addRow("activa y completa") << V{seleccion({2, u"4"_s}, true, true)} << false << QList<int>{2, 4}
                                           << false << QString();
        QTest::addRow("activa e incompleta") << V{seleccion({4}, true, false)} << false << QList<int>{4} << true
                                             << QString();
        // An active selection without keys keeps no rows and marks the output as waiting for a
        // choice, even though it calls itself complete.
        QTest::addRow("activa y vacía") << V{seleccion({}, true, true)} << false << QList<int>{} << true
                                        << QString();
        QTest::addRow("inactiva") << V{seleccion({}, false, false)} << false << QList<int>{1, 2, 4} << false
                                  << QString();
        // An inactive selection ignores its keys, so row 2 is not singled out. The mark
        // faltaElegir of the input table passes through, and the row after this one shows that a
        // complete selection does not clear it.
        QTest::addRow("inactiva copia la marca") << V{seleccion({2}, false, true)} << true << QList<int>{1, 2, 4}
                                                 << true << QString();
        QTest::addRow("completa conserva la marca de antes") << V{seleccion({2}, true, true)} << true
                                                             << QList<int>{2} << true << QString();
        // Values of another kind on the pin are skipped, and of two selections just the first is
        // applied. Joining them would keep rows 1 and 2, and intersecting them would keep none.
        QTest::addRow("la primera de clase filtro")
            << V{tablero::Valor(piezas()), seleccion({1}, true, true), seleccion({2}, true, true)} << false
            << QList<int>{1} << false << QString();
        // The keys are looked up in the column the selection names. Row 7 has the id 7, but no
        // cell of "texto" does, so nothing stays.
        QTest::addRow("llave 7 contra texto 7")
            << V{seleccion({7}, true, true, u"texto"_s)} << false << QList<int>{} << false << QString();
        QTest::addRow("columna de la llave que ya no está") << V{seleccion({1}, true, true, u"maquina"_s)} << false
                                                            << QList<int>{} << false
                                                            << u"Ya no existe la columna maquina."_s;
        // The key column is looked up only when the selection is active: the same missing column
        // that fails in the row above is harmless here.
        QTest::addRow("inactiva sin columna no falla") << V{seleccion({1}, false, true, u"maquina"_s)} << false
                                                       << QList<int>{1, 2, 4} << false << QString();
    }

    void selecciones()
    {
        QFETCH(QList<tablero::Valor>, llega);
        QFETCH(bool, faltaAntes);
        QFETCH(QList<int>, quedan);
        QFETCH(bool, falta);
        QFETCH(QString, error);
        auto t = piezas();
        t->faltaElegir = faltaAntes;
        // Only rows with n ≥ 5, so that the selection and the conditions
        // both count.
        tablero::Contexto c = contexto({condicion(u"n"_s, u"≥"_s, 5)}, t);
        c.entradas.insert(u"seleccion"_s, llega);
        const tablero::Resultado r = tablero::evaluarFiltrar(c);
        QCOMPARE(r.error, error);
        // A failed block leaves no outputs, so tablaDe() would be null in the check of the mark
        // below.
        if (!error.isEmpty())
            return;
        QCOMPARE(ids(r), quedan);
        QCOMPARE(tablaDe(r)->faltaElegir, falta);
    }

    // The gallery keeps the key as it read it; the table may hold the same key
    // as another kind.
    void llavesDeOtraClase()
    {
        auto t = std::make_shared<tablero::Tabla>();
        t->columnas = {{u"k"_s, TipoColumna::texto}};
        // Each row holds a seven in another form. The key 7 must match the text "7", the integer
        // and the double, but not "7.0" or " 7", which are different texts. The last row has no
        // cell at all.
        t->renglones = {{u"7"_s}, {7}, {7.0}, {u"7.0"_s}, {u" 7"_s}, {}};
        tablero::Contexto c = contexto({}, t);
        c.entradas.insert(u"seleccion"_s, {seleccion({7}, true, true, u"k"_s)});
        const auto salida = tablaDe(tablero::evaluarFiltrar(c));
        QCOMPARE(salida->renglones, (QList<QVariantList>{{u"7"_s}, {7}, {7.0}}));
        c.entradas.insert(u"seleccion"_s, {seleccion({u""_s}, true, true, u"k"_s)});
        // A chosen empty key picks the rows without one.
        QCOMPARE(tablaDe(tablero::evaluarFiltrar(c))->renglones, (QList<QVariantList>{{}}));
    }

    void registro()
    {
        const tablero::DefBloque *d = tablero::buscarBloque(u"filtrar"_s);
        QVERIFY(d);
        QCOMPARE(d->nombre, u"Filtrar"_s);
        QCOMPARE(d->categoria, u"Datos"_s);
        QCOMPARE(d->entradas.size(), 2);
        QCOMPARE(d->entradas.at(0).id, u"tabla"_s);
        QCOMPARE(d->entradas.at(1).id, u"seleccion"_s);
        QCOMPARE(d->entradas.at(1).nombre, u"Selección"_s);
        QCOMPARE(d->entradas.at(1).tipo, u"filtro"_s);
        QVERIFY(d->entradas.at(1).opcional && !d->entradas.at(0).opcional);
        QCOMPARE(d->params.size(), 1);
        QCOMPARE(d->params.at(0).clase, u"condiciones"_s);
        QCOMPARE(d->params.at(0).opciones, tablero::comparaciones());
        QCOMPARE(d->params.at(0).porDefecto, QVariant(QVariantList()));
        // The operators are checked by code point, which a similar looking character in the source
        // could not satisfy. The positions are fixed as well, so reordering comparaciones() breaks
        // this test.
        QCOMPARE(tablero::comparaciones().at(1), QString(QChar(0x2260)));
        QCOMPARE(tablero::comparaciones().at(3), QString(QChar(0x2265)));
        QCOMPARE(tablero::comparaciones().at(5), QString(QChar(0x2264)));
        const QJsonArray esquema{QJsonObject{{u"nombre"_s, u"id"_s}}, QJsonObject{{u"nombre"_s, u"n"_s}}};
        QStringList pines;
        // The output pins depend on the columns of the input: after "tabla" comes one "col:" pin
        // for each column of the schema, in the same order.
        for (const tablero::PinDef &p : d->salidas(QJsonObject(), esquema))
            pines.append(p.id);
        QCOMPARE(pines, (QStringList{u"tabla"_s, u"col:id"_s, u"col:n"_s}));
    }
};

// Runs without a graphical session, since nothing here draws. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(PruebaFiltrar)
#include "PruebaFiltrar.moc"
