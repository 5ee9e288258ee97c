/*
 * Exercises the grouping box from its parameters to its result table. Small hand-made tables go
 * through agrupar, which wraps them in a Contexto and calls evaluarAgrupar, and tablaDe takes the
 * table back out of the Resultado. The other tests call the steps on their own: reading the
 * grouping columns and calculations, naming the result columns, building the group key and
 * reducing the cells of one group. What has to hold throughout is how null, empty, NaN and
 * mistyped cells count. Each test builds its own tables, so the order of the tests doesn't matter.
 */
#include "dashboards/agrupar.h"
#include "dashboards/valores.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <limits>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::Agregado;
using tablero::TipoColumna;

// The data tables below carry TipoColumna values and lists of Columna through Qt's meta-type
// system. The macro specialises a Qt template, so it has to stand at global scope and not inside
// the namespace that follows.
Q_DECLARE_METATYPE(tablero::Agregado)
Q_DECLARE_METATYPE(tablero::Columna)
Q_DECLARE_METATYPE(tablero::TipoColumna)

namespace {

// An empty column or function is written as an empty string and not left out, which lets the
// failure tests build half-filled calculations.
QJsonObject calculo(const QString &columna, const QString &funcion)
{
    return {{u"columna"_s, columna}, {u"funcion"_s, funcion}};
}

// Gives null when there is no "tabla" output and also when that output holds another alternative
// of the variant, so one QVERIFY on the result covers both.
std::shared_ptr<tablero::Tabla> tablaDe(const tablero::Resultado &r)
{
    const auto it = r.salidas.constFind(u"tabla"_s);
    if (it == r.salidas.cend())
        return nullptr;
    const auto *t = std::get_if<std::shared_ptr<tablero::Tabla>>(&it.value());
    return t ? *t : nullptr;
}

// Runs the box as node "g", an id that agruparPorLinea expects again as the name of the result
// table. A null table leaves the "tabla" pin out of the inputs altogether, which is how fallos
// gets its unconnected case.
tablero::Resultado agrupar(const std::shared_ptr<tablero::Tabla> &t, const QJsonObject &params)
{
    tablero::Contexto c;
    c.nodoId = u"g"_s;
    c.params = params;
    // A plain 1 goes in ahead of the table on the same pin, so each successful test also shows
    // that the box finds the table behind a value of another kind.
    if (t)
        c.entradas.insert(u"tabla"_s, {tablero::Valor(QVariant(1)), tablero::Valor(t)});
    return tablero::evaluarAgrupar(c);
}

// Pieces by line and station.
std::shared_ptr<tablero::Tabla> produccion()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"linea"_s, TipoColumna::texto},
                   {u"estacion"_s, TipoColumna::numero},
                   {u"piezas"_s, TipoColumna::numero},
                   {u"nota"_s, TipoColumna::texto}};
    // The rows hold the awkward cells on purpose: an empty note, a null piece count, and a last
    // row that has the text "7" in a number column and is one cell short. Over the whole table
    // only 10, 5 and 3 count as pieces.
    t->renglones = {
        {u"L1"_s, 1, 10, u"b"_s},
        {u"L2"_s, 2, 5, QString()},
        {u"L1"_s, 1, 3, u"c"_s},
        {u"L1"_s, 2, QVariant(), u"a"_s},
        {u"L2"_s, 2, u"7"_s},
    };
    // These three describe the table as a whole and not its rows; agruparPorLinea checks that they
    // reach the grouped table unchanged.
    t->desde = QDateTime(QDate(2026, 3, 2), QTime(6, 0));
    t->completa = false;
    t->sinPareja = 4;
    return t;
}

QStringList nombres(const QList<tablero::Columna> &columnas)
{
    QStringList n;
    for (const tablero::Columna &c : columnas)
        n.append(c.nombre);
    return n;
}

QStringList ids(const QList<tablero::PinDef> &pines)
{
    QStringList l;
    for (const tablero::PinDef &p : pines)
        l.append(p.id);
    return l;
}

} // namespace

// QTest fills the table of a test from the slot with the same name plus _data, then runs the test
// once per row. The name and type in addColumn must match those in QFETCH, or the fetch fails at
// run time.
class PruebaAgrupar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A single text counts as a list of one, and a value that is neither text nor array gives no
    // columns. In the array, empties, non-texts and repeats drop out and the first occurrence
    // keeps its place: b, "", 4, a, b, B becomes b, a, B. Upper and lower case are different
    // columns.
    void columnasPor_data()
    {
        QTest::addColumn<QJsonValue>("por");
        QTest::addColumn<QStringList>("columnas");
        QTest::addRow("ausente") << QJsonValue(QJsonValue::Undefined) << QStringList();
        QTest::addRow("un texto") << QJsonValue(u"linea"_s) << QStringList{u"linea"_s};
        QTest::addRow("un número") << QJsonValue(3) << QStringList();
        QTest::addRow("vacíos, repetidos y no textos")
            << QJsonValue(QJsonArray{u"b"_s, QString(), 4, u"a"_s, u"b"_s, u"B"_s})
            << QStringList{u"b"_s, u"a"_s, u"B"_s};
    }

    void columnasPor()
    {
        QFETCH(QJsonValue, por);
        QFETCH(QStringList, columnas);
        QJsonObject params;
        // Undefined stands for a missing key, so nothing is inserted and the parameters stay
        // empty.
        if (!por.isUndefined())
            params.insert(u"por"_s, por);
        QCOMPARE(tablero::columnasPor(params), columnas);
    }

    // A calculation takes the bare column name while it is free, then adds its function, then a
    // number. With "linea" already taken by the grouping column, the first piezas stays "piezas",
    // its average becomes "piezas (promedio)", the repeated sum "piezas (suma)" and the third sum
    // "piezas (suma) 2". The count of linea can't use the bare name at all.
    void nombresDeCalculos()
    {
        const QJsonObject params{{u"agregados"_s,
                                  QJsonArray{calculo(u"piezas"_s, u"suma"_s), calculo(u"piezas"_s, u"promedio"_s),
                                             calculo(u"piezas"_s, u"suma"_s), calculo(u"linea"_s, u"conteo"_s),
                                             calculo(u"piezas"_s, u"suma"_s), u"basura"_s}}};
        const QList<Agregado> a = tablero::leerAgregados(params, {u"linea"_s});
        QCOMPARE(a.size(), 6);
        QCOMPARE(a.at(0).nombre, u"piezas"_s);
        QCOMPARE(a.at(1).nombre, u"piezas (promedio)"_s);
        QCOMPARE(a.at(2).nombre, u"piezas (suma)"_s);
        QCOMPARE(a.at(3).nombre, u"linea (conteo)"_s);
        QCOMPARE(a.at(4).nombre, u"piezas (suma) 2"_s);
        // Unusable ones stay and take part in the naming.
        QCOMPARE(a.at(5), (Agregado{QString(), QString(), QString()}));
    }

    // The pins are the table, then one "col:" pin per grouping column and per usable calculation,
    // under the same names as the result columns. The calculation without a column gets no pin,
    // and neither does "otra" from the array passed alongside.
    void salidas()
    {
        const QJsonObject params{
            {u"por"_s, u"linea"_s},
            {u"agregados"_s, QJsonArray{calculo(u"linea"_s, u"conteo"_s), calculo(QString(), u"suma"_s),
                                        calculo(u"piezas"_s, u"suma"_s)}}};
        QCOMPARE(ids(tablero::salidasAgrupar(params, QJsonArray{QJsonObject{{u"nombre"_s, u"otra"_s}}})),
                 (QStringList{u"tabla"_s, u"col:linea"_s, u"col:linea (conteo)"_s, u"col:piezas"_s}));
    }

    // Two cells fall into the same group exactly when their keys are equal. The kind of value is
    // part of the key, so the text "5" and the number 5 stay apart, while integers and reals of
    // equal value meet.
    void claveDeGrupo_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("iguales");
        QTest::addRow("texto 5 y número 5") << QVariant(u"5"_s) << QVariant(5) << false;
        QTest::addRow("5 y 5.0") << QVariant(5) << QVariant(5.0) << true;
        QTest::addRow("entero largo y real") << QVariant(qint64(7)) << QVariant(7.0) << true;
        // Null and empty text are one group, but a blank is content and gets its own.
        QTest::addRow("nulo y texto vacío") << QVariant() << QVariant(u""_s) << true;
        QTest::addRow("nulo y blanco") << QVariant() << QVariant(u" "_s) << false;
        QTest::addRow("falso y 0") << QVariant(false) << QVariant(0) << false;
        QTest::addRow("verdadero y texto 1") << QVariant(true) << QVariant(u"1"_s) << false;
        QTest::addRow("texto guion y nulo") << QVariant(u"-"_s) << QVariant() << false;
        QTest::addRow("0 y -0") << QVariant(0) << QVariant(-0.0) << true;
        QTest::addRow("-5 y -5.0") << QVariant(-5) << QVariant(-5.0) << true;
        // Above 2^53 doubles are 2 apart, so the odd integer 12345678901234567 has no exact double
        // and converts to 12345678901234568. The row wants both in one group, so the key has to
        // see the integer as its double.
        QTest::addRow("entero más allá de 2^53 y su real")
            << QVariant(qint64(12345678901234567)) << QVariant(12345678901234568.0) << true;
        QTest::addRow("1e17 y 1e17 entero") << QVariant(1e17) << QVariant(qint64(100000000000000000)) << true;
        // The sum is 0.30000000000000004 as a double. Keys must keep enough digits to tell it from
        // 0.3, so a key rounded to a few decimals would fail here.
        QTest::addRow("0.1+0.2 y 0.3") << QVariant(0.1 + 0.2) << QVariant(0.3) << false;
        QTest::addRow("fechas iguales") << QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0)))
                                        << QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0))) << true;
    }

    // Keys are only compared with each other and never with a literal, so their format can change
    // as long as equal cells still meet.
    void claveDeGrupo()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, iguales);
        const QList<int> columnas{0};
        QCOMPARE(tablero::claveDeGrupo({a}, columnas) == tablero::claveDeGrupo({b}, columnas), iguales);
    }

    void claveDeVariasColumnas()
    {
        // The separator keeps the pieces apart, and a short row reads null.
        QVERIFY(tablero::claveDeGrupo({u"a"_s, u"b c"_s}, {0, 1}) != tablero::claveDeGrupo({u"a b"_s, u"c"_s}, {0, 1}));
        QCOMPARE(tablero::claveDeGrupo({u"a"_s}, {0, 1}), tablero::claveDeGrupo({u"a"_s, QVariant()}, {0, 1}));
        // Without grouping columns the key is empty, which puts the whole table into one group, as
        // gruposSinColumnas expects.
        QCOMPARE(tablero::claveDeGrupo({u"x"_s}, {}), QString());
    }

    // One full run with every kind of result: sum, count, average, maximum, first, last and
    // minimum over the groups L1 and L2.
    void agruparPorLinea()
    {
        const QJsonObject params{
            {u"por"_s, u"linea"_s},
            {u"agregados"_s,
             QJsonArray{calculo(u"piezas"_s, u"suma"_s), calculo(u"linea"_s, u"conteo"_s),
                        calculo(u"piezas"_s, u"promedio"_s), calculo(u"nota"_s, u"maximo"_s),
                        calculo(u"nota"_s, u"primero"_s), calculo(u"nota"_s, u"ultimo"_s),
                        calculo(u"estacion"_s, u"minimo"_s)}}};
        const auto entrada = produccion();
        const tablero::Resultado r = agrupar(entrada, params);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        const auto t = tablaDe(r);
        QVERIFY(t);
        QCOMPARE(t->nombre, u"g"_s);
        // Grouping columns come first, then the calculations in the order of the parameters. The
        // first calculation on nota gets the bare name and the next two add their function.
        QCOMPARE(nombres(t->columnas), (QStringList{u"linea"_s, u"piezas"_s, u"linea (conteo)"_s,
                                                    u"piezas (promedio)"_s, u"nota"_s, u"nota (primero)"_s,
                                                    u"nota (ultimo)"_s, u"estacion"_s}));
        // The result type depends on the function as well as the column: counting the text column
        // linea gives a number, while the maximum of nota stays text.
        QCOMPARE(t->columnas.at(1).tipo, TipoColumna::numero);
        QCOMPARE(t->columnas.at(2).tipo, TipoColumna::numero);
        QCOMPARE(t->columnas.at(4).tipo, TipoColumna::texto);
        QCOMPARE(t->columnas.at(7).tipo, TipoColumna::numero);
        QCOMPARE(t->renglones.size(), 2);
        // L1 has the piece cells 10, 3 and null: the sum is 13, and the average is 13 / 2 = 6.5
        // because the null isn't divided by. The count is 3, one per row. Its notes b, c, a give
        // maximum c, first b and last a.
        QCOMPARE(t->renglones.at(0), (QVariantList{u"L1"_s, 13.0, qint64(3), 6.5, u"c"_s, u"b"_s, u"a"_s, 1}));
        // L2: the text "7" is no number; the empty note takes no part.
        QCOMPARE(t->renglones.at(1),
                 (QVariantList{u"L2"_s, 5.0, qint64(2), 5.0, QVariant(), QVariant(), QVariant(), 2}));
        QCOMPARE(t->desde, entrada->desde);
        QVERIFY(!t->completa);
        QCOMPARE(t->sinPareja, 4);
        QVERIFY(t->anteriores.isEmpty());
        // The input is shared through its pointer, so grouping has to build a table of its own and
        // leave these five rows alone.
        QCOMPARE(entrada->renglones.size(), 5);
    }

    // Without "por" the whole table is one group, and that group exists even when there are no
    // rows. Its single result row then has a count of 0 but a null sum; with nothing to calculate
    // it is a row without cells.
    void gruposSinColumnas_data()
    {
        QTest::addColumn<QJsonArray>("agregados");
        QTest::addColumn<bool>("conRenglones");
        QTest::addColumn<QList<tablero::Columna>>("columnas");
        QTest::addColumn<QList<QVariantList>>("renglones");
        QTest::addRow("nada que calcular, con renglones")
            << QJsonArray() << true << QList<tablero::Columna>() << QList<QVariantList>{QVariantList()};
        QTest::addRow("conteo sin renglones")
            << QJsonArray{calculo(u"piezas"_s, u"conteo"_s)} << false
            << QList<tablero::Columna>{{u"piezas"_s, TipoColumna::numero}} << QList<QVariantList>{{qint64(0)}};
        QTest::addRow("suma sin renglones")
            << QJsonArray{calculo(u"piezas"_s, u"suma"_s)} << false
            << QList<tablero::Columna>{{u"piezas"_s, TipoColumna::numero}} << QList<QVariantList>{{QVariant()}};
        QTest::addRow("todos en un grupo")
            << QJsonArray{calculo(u"piezas"_s, u"suma"_s)} << true
            << QList<tablero::Columna>{{u"piezas"_s, TipoColumna::numero}} << QList<QVariantList>{{18.0}};
    }

    void gruposSinColumnas()
    {
        QFETCH(QJsonArray, agregados);
        QFETCH(bool, conRenglones);
        QFETCH(QList<tablero::Columna>, columnas);
        QFETCH(QList<QVariantList>, renglones);
        // produccion builds a new table on each call, so clearing the rows here can't reach
        // another data row.
        auto entrada = produccion();
        if (!conRenglones)
            entrada->renglones.clear();
        const auto t = tablaDe(agrupar(entrada, QJsonObject{{u"agregados"_s, agregados}}));
        QVERIFY(t);
        QCOMPARE(t->columnas, columnas);
        QCOMPARE(t->renglones, renglones);
    }

    // With a grouping column, groups come only from rows, so an empty table gives none, unlike the
    // single group of gruposSinColumnas. The headings are still there.
    void conColumnasSinRenglones()
    {
        auto entrada = produccion();
        entrada->renglones.clear();
        const auto t = tablaDe(agrupar(
            entrada, QJsonObject{{u"por"_s, QJsonArray{u"linea"_s}}, {u"agregados"_s, QJsonArray{calculo(u"piezas"_s, u"conteo"_s)}}}));
        QVERIFY(t);
        QCOMPARE(nombres(t->columnas), (QStringList{u"linea"_s, u"piezas"_s}));
        QVERIFY(t->renglones.isEmpty());
    }

    // Several rows carry two faults at once to fix the order of the checks: a missing grouping
    // column is reported before an incomplete calculation, a calculation without a column before
    // its unknown function "x", and an unknown function before its missing column "nada". "Suma"
    // also shows that function names are case-sensitive.
    void fallos_data()
    {
        QTest::addColumn<bool>("conTabla");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("error");
        QTest::addRow("sin tabla") << false << QJsonObject() << u"Falta conectar una tabla."_s;
        QTest::addRow("columna de grupo que no está")
            << true << QJsonObject{{u"por"_s, u"turno"_s}, {u"agregados"_s, QJsonArray{calculo(QString(), u"suma"_s)}}}
            << u"Ya no existe la columna turno."_s;
        QTest::addRow("cálculo sin columna")
            << true << QJsonObject{{u"agregados"_s, QJsonArray{calculo(QString(), u"x"_s)}}}
            << u"Elige la columna de cada cálculo."_s;
        QTest::addRow("función vacía")
            << true << QJsonObject{{u"agregados"_s, QJsonArray{calculo(u"piezas"_s, QString())}}}
            << u"Agrupar no sabe calcular \"\"."_s;
        QTest::addRow("función de otra caja")
            << true << QJsonObject{{u"agregados"_s, QJsonArray{calculo(u"nada"_s, u"Suma"_s)}}}
            << u"Agrupar no sabe calcular \"Suma\"."_s;
        // The first calculation is fine, yet one bad one makes the whole box fail.
        QTest::addRow("cálculo sobre columna que no está")
            << true << QJsonObject{{u"agregados"_s, QJsonArray{calculo(u"piezas"_s, u"suma"_s), calculo(u"peso"_s, u"suma"_s)}}}
            << u"Ya no existe la columna peso."_s;
    }

    void fallos()
    {
        QFETCH(bool, conTabla);
        QFETCH(QJsonObject, params);
        QFETCH(QString, error);
        const tablero::Resultado r = agrupar(conTabla ? produccion() : nullptr, params);
        QCOMPARE(r.error, error);
        QVERIFY(r.salidas.isEmpty());
    }

    // Each row reduces one column of one group. An expected value that is invalid, together with
    // -1, means the result must be null.
    void reducir_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QString>("funcion");
        QTest::addColumn<TipoColumna>("tipo");
        QTest::addColumn<QVariantList>("celdas");
        QTest::addColumn<QVariant>("esperado");
        QTest::addColumn<int>("filaElegida"); // -1: compare the value
        // Only 3, 1 and 1 are numbers here, so the sum is 5 and the average 5 / 3, while the count
        // takes all six cells. A NaN let through would turn the sum and the average into NaN.
        const QVariantList numeros{3, 1, QVariant(), 1, nan, u""_s};
        QTest::addRow("conteo cuenta vacíos") << u"conteo"_s << TipoColumna::numero << numeros
                                              << QVariant::fromValue(qint64(6)) << -1;
        QTest::addRow("suma sin NaN") << u"suma"_s << TipoColumna::numero << numeros << QVariant(5.0) << -1;
        QTest::addRow("promedio sin NaN") << u"promedio"_s << TipoColumna::numero << numeros
                                          << QVariant(5.0 / 3.0) << -1;
        QTest::addRow("mínimo: el primer 1") << u"minimo"_s << TipoColumna::numero << numeros << QVariant() << 1;
        QTest::addRow("máximo numérico") << u"maximo"_s << TipoColumna::numero << numeros << QVariant() << 0;
        // The column type decides: in a text column digits are still text, and the sum is null and
        // not 3.
        QTest::addRow("suma de textos con cifras")
            << u"suma"_s << TipoColumna::texto << QVariantList{u"1"_s, u"2"_s} << QVariant() << -1;
        QTest::addRow("promedio de solo NaN")
            << u"promedio"_s << TipoColumna::numero << QVariantList{nan, QVariant()} << QVariant() << -1;
        QTest::addRow("máximo de textos sin vacíos")
            << u"maximo"_s << TipoColumna::texto << QVariantList{u"b"_s, u""_s, u"c"_s, u"a"_s, QVariant()}
            << QVariant() << 2;
        // The empty text sorts before "a" and would win the minimum if it weren't skipped.
        QTest::addRow("mínimo de textos sin vacíos")
            << u"minimo"_s << TipoColumna::texto << QVariantList{u""_s, u"b"_s, u"a"_s, u"a"_s} << QVariant() << 2;
        QTest::addRow("mínimo de un número en columna de texto, vacíos fuera")
            << u"minimo"_s << TipoColumna::texto << QVariantList{QVariant(), 4, 2} << QVariant() << 2;
        // As in the group key, a blank counts as content, so it is the first value found.
        QTest::addRow("primero salta vacíos")
            << u"primero"_s << TipoColumna::texto << QVariantList{QVariant(), u""_s, u" "_s, u"x"_s} << QVariant()
            << 2;
        // A number 0 is a value and not an empty cell, so it is the last one left.
        QTest::addRow("último salta vacíos")
            << u"ultimo"_s << TipoColumna::texto << QVariantList{u"x"_s, 0, u""_s, QVariant()} << QVariant() << 1;
        QTest::addRow("primero de todo vacío")
            << u"primero"_s << TipoColumna::texto << QVariantList{QVariant(), u""_s} << QVariant() << -1;
        QTest::addRow("mínimo sin números") << u"minimo"_s << TipoColumna::numero << QVariantList{nan, u"3"_s}
                                            << QVariant() << -1;
        // Minimum and maximum hand back the chosen cell itself: the float 2.0f must come back as a
        // float and not as the double used to compare it.
        QTest::addRow("mínimo de un real: la celda, no su número")
            << u"minimo"_s << TipoColumna::numero << QVariantList{qint64(4), 2.0f} << QVariant() << 1;
    }

    void reducir()
    {
        QFETCH(QString, funcion);
        QFETCH(TipoColumna, tipo);
        QFETCH(QVariantList, celdas);
        QFETCH(QVariant, esperado);
        QFETCH(int, filaElegida);
        tablero::Tabla t;
        // The column under test is the second one and the first holds row numbers, so reading the
        // wrong column would show in the results.
        t.columnas = {{u"otra"_s, TipoColumna::texto}, {u"c"_s, tipo}};
        QList<qsizetype> filas;
        for (qsizetype i = 0; i < celdas.size(); ++i) {
            t.renglones.append({i, celdas.at(i)});
            filas.append(i);
        }
        // The column's numbers are worked out once and handed to reducirGrupo with the row indexes
        // of the group, here every row.
        const QList<double> numeros = tablero::numerosDeColumna(t, 1);
        const QVariant valor = tablero::reducirGrupo(funcion, t, 1, numeros, filas);
        if (filaElegida >= 0) {
            // QVariant treats numbers of different types as equal when their values match, so the
            // type has to be checked on its own.
            QCOMPARE(valor.typeId(), celdas.at(filaElegida).typeId());
            QCOMPARE(valor, celdas.at(filaElegida));
        } else if (!esperado.isValid()) {
            QVERIFY2(!valor.isValid(), qPrintable(valor.toString()));
        } else {
            QCOMPARE(valor.typeId(), esperado.typeId());
            QCOMPARE(valor, esperado);
        }
    }

    // The table has a row with a 1 while the group has no rows, so a function that looked past its
    // row list would give itself away. Looping over funcionesAgrupar brings in a newly listed
    // function by itself; it must return null for an empty group, as only conteo may answer 0.
    void reducirSinFilas()
    {
        tablero::Tabla t;
        t.columnas = {{u"c"_s, TipoColumna::numero}};
        t.renglones = {{1}};
        for (const QString &f : tablero::funcionesAgrupar()) {
            const QVariant v = tablero::reducirGrupo(f, t, 0, {1.0}, {});
            if (f == u"conteo"_s)
                QCOMPARE(v, QVariant::fromValue(qint64(0)));
            else
                QVERIFY2(!v.isValid(), qPrintable(f));
        }
    }
};

QTEST_GUILESS_MAIN(PruebaAgrupar)
#include "PruebaAgrupar.moc"
