/*
 * Checks the block that adds a calculated column to a table from two operands and an operation.
 * Each operand is either a column or a constant, and much of the data here settles which of the
 * two a given JSON value means. The tests build a context around a small price table, call
 * tablero::evaluarCalcular and compare the new cells, or the error when the parameters are wrong.
 * They also hold the block to leaving its input untouched and to giving an empty cell wherever
 * there is no finite number. The helpers that parse an operand and name the result are tested on
 * their own too.
 */
#include "dashboards/calcular.h"
#include "dashboards/catalogo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;

namespace {

// Null means that the result has no "tabla" output or that it holds another kind of value, so
// callers test the pointer or the error first.
std::shared_ptr<tablero::Tabla> tablaDe(const tablero::Resultado &r)
{
    const auto it = r.salidas.constFind(u"tabla"_s);
    if (it == r.salidas.cend())
        return nullptr;
    const auto *t = std::get_if<std::shared_ptr<tablero::Tabla>>(&it.value());
    return t ? *t : nullptr;
}

// Prices with a text cell, an empty one and a zero; a text column "nota"
// and a column literally called "2".
std::shared_ptr<tablero::Tabla> precios()
{
    // Only rows a and d have a numeric price, 100 and 0; "caro" and the empty cell must give empty
    // results whenever precio is an operand. The column called "2" makes the text "2" ambiguous
    // between a name and a number.
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"scada.precios"_s;
    t->columnas = {{u"pieza"_s, TipoColumna::texto},
                   {u"precio"_s, TipoColumna::numero},
                   {u"nota"_s, TipoColumna::texto},
                   {u"2"_s, TipoColumna::numero}};
    t->renglones = {
        {u"a"_s, 100, u"x"_s, 10},
        {u"b"_s, u"caro"_s, u"y"_s, 20},
        {u"c"_s, QVariant(), u"z"_s, 30},
        {u"d"_s, 0, u"w"_s, 0},
    };
    // The earlier row is fully numeric, so an empty result there can only mean that it was not
    // computed.
    t->anteriores = {{u"e"_s, 50, u"v"_s, 5}};
    // These two marks have to reappear in the result; calculos() checks them at its end.
    t->faltaElegir = true;
    t->sinPareja = 1;
    return t;
}

// The node id "c1" is what the result table is expected to be called. The default table is built
// anew on each call.
tablero::Contexto contexto(const QJsonObject &params, const std::shared_ptr<tablero::Tabla> &t = precios())
{
    tablero::Contexto c;
    c.nodoId = u"c1"_s;
    c.entradas.insert(u"tabla"_s, {tablero::Valor(t)});
    c.params = params;
    return c;
}

// The cells of one column of the result, an empty QVariant where none.
QVariantList columna(const tablero::Tabla &t, const QString &nombre)
{
    // QList::value gives an empty QVariant for an index outside the row, so a row that is too
    // short looks the same here as one with an empty cell. Tests that care about the width check
    // the size separately.
    QVariantList celdas;
    const int c = t.columna(nombre);
    for (const QVariantList &renglon : t.renglones)
        celdas.append(renglon.value(c));
    return celdas;
}

} // namespace

// Each _data slot fills the table that the slot of the same name runs through, one run per row.
class PruebaCalcular : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The four expected cells stand for rows a to d of precios(), whose prices are 100, "caro",
    // empty and 0.
    void calculos_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QVariantList>("celdas");
        // An invalid QVariant marks a cell that must be empty, as opposed to 0.0, which is a real
        // result.
        const QVariant vacia;
        // An empty name falls back to "resultado". The price 0 is a proper number and gives 0.0,
        // not an empty cell.
        QTest::addRow("precio × 1.16")
            << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, u"1.16"_s}, {u"op"_s, u"×"_s}, {u"nombre"_s, u""_s}}
            << u"resultado"_s << QVariantList{100 * 1.16, vacia, vacia, 0.0};
        // Dividing by zero is no error: 100 ÷ 0 and 0 ÷ 0 both have no finite result, so their
        // cells stay empty.
        QTest::addRow("÷ 0 deja todo vacío")
            << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, 0}, {u"op"_s, u"÷"_s}, {u"nombre"_s, u"r"_s}} << u"r"_s
            << QVariantList{vacia, vacia, vacia, vacia};
        // The blanks around " 2 " are dropped before the column is looked up. Row a gives 100 ÷ 10
        // = 10, and row d is empty because its divisor is 0.
        QTest::addRow("÷ por la columna 2, que tiene un 0")
            << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, u" 2 "_s}, {u"op"_s, u"÷"_s}} << u"resultado"_s
            << QVariantList{10.0, vacia, vacia, vacia};
        // With two constants no cell of the table is read, so even the rows without a usable price
        // get 3 + 4 = 7.
        QTest::addRow("constantes 3 y texto 4")
            << QJsonObject{{u"a"_s, 3}, {u"b"_s, u"4"_s}, {u"op"_s, u"+"_s}} << u"resultado"_s
            << QVariantList{7.0, 7.0, 7.0, 7.0};
        QTest::addRow("op ausente suma")
            << QJsonObject{{u"a"_s, 1}, {u"b"_s, 2}} << u"resultado"_s << QVariantList{3.0, 3.0, 3.0, 3.0};
        // An operation that is not text is treated as absent and adds, while an unknown text is an
        // error, as errores_data() shows.
        QTest::addRow("op que no es texto suma")
            << QJsonObject{{u"a"_s, 1}, {u"b"_s, 2}, {u"op"_s, 5}} << u"resultado"_s
            << QVariantList{3.0, 3.0, 3.0, 3.0};
        // The operation is the true minus sign, not the hyphen of the keyboard, and the name loses
        // its surrounding blanks. Row d gives 0 − 1 = −1.
        QTest::addRow("resta con el signo menos")
            << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, 1}, {u"op"_s, u"−"_s}, {u"nombre"_s, u"  neto  "_s}}
            << u"neto"_s << QVariantList{99.0, vacia, vacia, -1.0};
        // As text, "2" is first looked up as a column: 100 × 10 = 1000. Read as a constant it
        // would give 200.
        QTest::addRow("la columna 2 gana al número")
            << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, u"2"_s}, {u"op"_s, u"×"_s}} << u"resultado"_s
            << QVariantList{1000.0, vacia, vacia, 0.0};
        // As a JSON number, 2 is never taken as a column name: 100 × 2 = 200.
        QTest::addRow("el número 2 es constante")
            << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, 2}, {u"op"_s, u"×"_s}} << u"resultado"_s
            << QVariantList{200.0, vacia, vacia, 0.0};
        // Constants as saved documents hold them keep their meaning.
        QTest::addRow("constante uno y medio con ceros")
            << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, u"1.500"_s}, {u"op"_s, u"×"_s}} << u"resultado"_s
            << QVariantList{150.0, vacia, vacia, 0.0};
        // No column is called "1e3", so the text is read as 1000: 100 + 1000 = 1100 and 0 + 1000 =
        // 1000.
        QTest::addRow("constante con exponente")
            << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, u"1e3"_s}, {u"op"_s, u"+"_s}} << u"resultado"_s
            << QVariantList{1100.0, vacia, vacia, 1000.0};
        // Both operands fit in a double but their product does not; the infinity must not reach
        // the table.
        QTest::addRow("desborde a infinito queda vacío")
            << QJsonObject{{u"a"_s, 1e308}, {u"b"_s, u"1e308"_s}, {u"op"_s, u"×"_s}} << u"resultado"_s
            << QVariantList{vacia, vacia, vacia, vacia};
    }

    void calculos()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QString, nombre);
        QFETCH(QVariantList, celdas);
        // Kept apart so the end of the test can check that the evaluation did not write into it.
        const auto entrada = precios();
        const tablero::Resultado r = tablero::evaluarCalcular(contexto(params, entrada));
        QCOMPARE(r.error, QString());
        const auto t = tablaDe(r);
        QVERIFY(t);
        QCOMPARE(t->nombre, u"c1"_s);
        QCOMPARE(t->columnas.size(), 5);
        // A new name is appended after the existing columns, and its type is number whatever the
        // operands were.
        QCOMPARE(t->columnas.last(), (tablero::Columna{nombre, TipoColumna::numero}));
        const QVariantList obtenidas = columna(*t, nombre);
        QCOMPARE(obtenidas.size(), celdas.size());
        for (qsizetype i = 0; i < celdas.size(); ++i) {
            const QVariant &c = obtenidas.at(i);
            QVERIFY2(c.isValid() == celdas.at(i).isValid(), qPrintable(QString::number(i)));
            if (c.isValid()) {
                // The cell is a double even when both operands were integers, as in 3 + 4.
                QCOMPARE(c.typeId(), QMetaType::Double);
                QCOMPARE(c.toDouble(), celdas.at(i).toDouble());
            }
        }
        // The earlier rows get the column, never a value.
        QCOMPARE(t->anteriores.size(), 1);
        // The width must match the five columns even though the last cell is empty.
        QCOMPARE(t->anteriores.first().size(), 5);
        QVERIFY(!t->anteriores.first().last().isValid());
        // The input stays as it was, and the flags travel.
        QCOMPARE(entrada->columnas.size(), 4);
        // Rows are checked as well as columns, since either could be widened in place by mistake.
        QCOMPARE(entrada->renglones.first().size(), 4);
        QVERIFY(t->faltaElegir);
        QCOMPARE(t->sinPareja, 1);
    }

    void columnaDeTextoReusada()
    {
        // The result takes the name of an existing text column, nota, so it replaces that column
        // instead of adding a fifth.
        const tablero::Resultado r = tablero::evaluarCalcular(contexto(
            {{u"a"_s, u"precio"_s}, {u"b"_s, u"2"_s}, {u"op"_s, u"+"_s}, {u"nombre"_s, u"nota"_s}}));
        QCOMPARE(r.error, QString());
        const auto t = tablaDe(r);
        QCOMPARE(t->columnas.size(), 4);
        // The column keeps its position, index 2, but changes its type from text to number.
        QCOMPARE(t->columnas.at(2), (tablero::Columna{u"nota"_s, TipoColumna::numero}));
        // Row a gives 100 + 10 = 110 and row d gives 0 + 0 = 0. The rows without a price end up
        // empty, so the old texts "y" and "z" do not survive either.
        QCOMPARE(columna(*t, u"nota"_s), (QVariantList{110.0, QVariant(), QVariant(), 0.0}));
        // The earlier rows keep their old cell: they are not computed.
        QCOMPARE(t->anteriores.first().at(2), QVariant(u"v"_s));
    }

    // Rows shorter than the table: the result goes under its own column and
    // never past the row's end.
    void renglonesCortos()
    {
        auto t = precios();
        // The rows have two, one and no cells in a table of four columns; only the first has a
        // price.
        t->renglones = {{u"a"_s, 4}, {u"b"_s}, {}};
        t->anteriores = {{u"e"_s}};
        // First case, a new column: rows must grow to five cells so that the result lands at index
        // 4.
        const tablero::Resultado nueva = tablero::evaluarCalcular(
            contexto({{u"a"_s, u"precio"_s}, {u"b"_s, 1}, {u"op"_s, u"+"_s}}, t));
        const auto salida = tablaDe(nueva);
        QVERIFY(salida);
        for (const QVariantList &renglon : salida->renglones)
            QCOMPARE(renglon.size(), 5);
        QCOMPARE(salida->anteriores.first().size(), 5);
        QCOMPARE(columna(*salida, u"resultado"_s), (QVariantList{5.0, QVariant(), QVariant()}));
        // Second case, from the same input: the name "2" belongs to the column at index 3, so rows
        // grow to four cells and not five.
        const tablero::Resultado reusada = tablero::evaluarCalcular(
            contexto({{u"a"_s, u"precio"_s}, {u"b"_s, 1}, {u"op"_s, u"+"_s}, {u"nombre"_s, u"2"_s}}, t));
        const auto encima = tablaDe(reusada);
        QVERIFY(encima);
        // In row a the missing nota cell is filled with an empty one, which keeps the 5.0 of 4 + 1
        // under its own column. Rows without a price are widened too.
        QCOMPARE(encima->renglones,
                 (QList<QVariantList>{{u"a"_s, 4, QVariant(), 5.0},
                                      {u"b"_s, QVariant(), QVariant(), QVariant()},
                                      {QVariant(), QVariant(), QVariant(), QVariant()}}));
    }

    // Besides the messages, the rows fix the order of the checks: the operation first, then a,
    // then b.
    void errores_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("error");
        // The hyphen looks like the minus sign but is another character, and it is not accepted in
        // its place.
        QTest::addRow("guion en lugar de menos") << QJsonObject{{u"a"_s, 1}, {u"b"_s, 2}, {u"op"_s, u"-"_s}}
                                                 << u"Calcular no sabe hacer \"-\"."_s;
        QTest::addRow("x en lugar de por") << QJsonObject{{u"a"_s, 1}, {u"b"_s, 2}, {u"op"_s, u"x"_s}}
                                           << u"Calcular no sabe hacer \"x\"."_s;
        // An empty text counts as an unknown operation; only an absent or non-text one falls back
        // to the sum.
        QTest::addRow("op vacía") << QJsonObject{{u"a"_s, 1}, {u"b"_s, 2}, {u"op"_s, u""_s}}
                                  << u"Calcular no sabe hacer \"\"."_s;
        QTest::addRow("a ausente") << QJsonObject{{u"b"_s, 2}} << u"Elige los dos números del cálculo."_s;
        // A blank text is the same as no operand at all, not a column with a blank name.
        QTest::addRow("a en blanco") << QJsonObject{{u"a"_s, u"  "_s}, {u"b"_s, 2}}
                                     << u"Elige los dos números del cálculo."_s;
        // A boolean is not converted to 1 or 0; it counts as an operand not chosen.
        QTest::addRow("b sí/no") << QJsonObject{{u"a"_s, 1}, {u"b"_s, true}}
                                 << u"Elige los dos números del cálculo."_s;
        // The message shows the name without the blanks, which is also how it was looked up.
        QTest::addRow("a columna que no existe") << QJsonObject{{u"a"_s, u" precios "_s}, {u"b"_s, 2}}
                                                 << u"Ya no existe la columna precios."_s;
        // Column names are matched with their case, so "Precio" does not find precio.
        QTest::addRow("a con otras mayúsculas") << QJsonObject{{u"a"_s, u"Precio"_s}, {u"b"_s, 2}}
                                                << u"Ya no existe la columna Precio."_s;
        // A saved document's constant is read in the C locale: a comma is
        // no decimal there, so these are names of columns that do not exist.
        QTest::addRow("coma decimal") << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, u"1,16"_s}}
                                      << u"Ya no existe la columna 1,16."_s;
        // It is neither 1000 nor 1: with the comma the text is no number, so it is taken as a
        // column name.
        QTest::addRow("coma de miles") << QJsonObject{{u"a"_s, u"precio"_s}, {u"b"_s, u"1,000"_s}}
                                       << u"Ya no existe la columna 1,000."_s;
        // Neither column exists, and the one in a is reported.
        QTest::addRow("a antes que b") << QJsonObject{{u"a"_s, u"uno"_s}, {u"b"_s, u"dos"_s}}
                                       << u"Ya no existe la columna uno."_s;
        // Both operands are missing here as well, yet the operation is what gets reported.
        QTest::addRow("la operación antes que los números") << QJsonObject{{u"op"_s, u"%"_s}}
                                                            << u"Calcular no sabe hacer \"%\"."_s;
    }

    void errores()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QString, error);
        const tablero::Resultado r = tablero::evaluarCalcular(contexto(params));
        QCOMPARE(r.error, error);
        // A failed calculation must not hand on a table.
        QVERIFY(r.salidas.isEmpty());
    }

    void sinTabla()
    {
        tablero::Contexto c;
        // The operation is wrong too, so this shows that the missing table is reported before the
        // parameters are looked at.
        c.params = {{u"op"_s, u"-"_s}};
        QCOMPARE(tablero::evaluarCalcular(c).error, u"Falta conectar una tabla."_s);
    }

    void operandoDe()
    {
        const auto t = precios();
        QString error;
        // The qualified name is needed because this slot is called operandoDe as well and would
        // hide the function.
        const tablero::Operando columna = tablero::operandoDe(*t, QJsonValue(u"precio"_s), &error);
        QVERIFY(error.isEmpty());
        // The position of precio in precios(). A column operand carries one value per row, four
        // here.
        QCOMPARE(columna.columna, 1);
        QCOMPARE(columna.valores.size(), 4);
        QCOMPARE(columna.valores.first(), 100.0);
        // The text "caro" becomes NaN, which is how an operand marks a cell that has no number.
        QVERIFY(std::isnan(columna.valores.at(1)));
        const tablero::Operando constante = tablero::operandoDe(*t, QJsonValue(u"1e3"_s), &error);
        QVERIFY(error.isEmpty());
        // An index of -1 marks a constant: its value is in constante and the list of values stays
        // empty.
        QCOMPARE(constante.columna, -1);
        QCOMPARE(constante.constante, 1000.0);
        QVERIFY(constante.valores.isEmpty());
    }

    // Only a text with something besides blanks is used as the name, once trimmed. Anything else,
    // including the number 3, gives "resultado".
    void nombreResultado_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("nombre");
        QTest::addRow("ausente") << QJsonObject() << u"resultado"_s;
        QTest::addRow("en blanco") << QJsonObject{{u"nombre"_s, u"  "_s}} << u"resultado"_s;
        QTest::addRow("número") << QJsonObject{{u"nombre"_s, 3}} << u"resultado"_s;
        QTest::addRow("con blancos") << QJsonObject{{u"nombre"_s, u" total "_s}} << u"total"_s;
    }

    void nombreResultado()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QString, nombre);
        QCOMPARE(tablero::nombreResultado(params), nombre);
    }

    void registro()
    {
        const tablero::DefBloque *d = tablero::buscarBloque(u"calcular"_s);
        QVERIFY(d);
        QCOMPARE(d->categoria, u"Cálculos"_s);
        QCOMPARE(d->entradas.size(), 1);
        QStringList ids;
        for (const tablero::ParamDef &p : d->params)
            ids.append(p.id);
        // The order is part of the check, and first() and last() below depend on it to reach
        // nombre and op.
        QCOMPARE(ids, (QStringList{u"nombre"_s, u"a"_s, u"b"_s, u"op"_s}));
        QCOMPARE(d->params.first().porDefecto, QVariant(u"resultado"_s));
        // U+2212 is written by its code so it cannot be confused with a hyphen. These must be the
        // characters that evaluarCalcular accepts, or a choice from the list would end in an
        // error.
        QCOMPARE(d->params.last().opciones, (QStringList{u"+"_s, QString(QChar(0x2212)), u"×"_s, u"÷"_s}));
        QCOMPARE(d->params.last().textos, tablero::textosOperaciones());
        const QJsonArray esquema{QJsonObject{{u"nombre"_s, u"precio"_s}}, QJsonObject{{u"nombre"_s, u"iva"_s}}};
        QStringList pines;
        // Once trimmed, " iva " is a column the schema already has, so no second pin appears. This
        // mirrors the evaluation, which writes over a column of the same name.
        for (const tablero::PinDef &p : d->salidas(QJsonObject{{u"nombre"_s, u" iva "_s}}, esquema))
            pines.append(p.id);
        QCOMPARE(pines, (QStringList{u"tabla"_s, u"col:precio"_s, u"col:iva"_s}));
        pines.clear();
        // Without a name the pin for "resultado" is added at the end, again as the evaluation
        // does.
        for (const tablero::PinDef &p : d->salidas(QJsonObject(), esquema))
            pines.append(p.id);
        QCOMPARE(pines, (QStringList{u"tabla"_s, u"col:precio"_s, u"col:iva"_s, u"col:resultado"_s}));
    }
};

// Only a QCoreApplication is created, so no display is needed to run these tests.
QTEST_GUILESS_MAIN(PruebaCalcular)
#include "PruebaCalcular.moc"
