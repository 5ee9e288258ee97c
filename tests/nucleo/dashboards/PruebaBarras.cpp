/*
 * Tests the bar chart block: its catalogue entry and the view record that evaluarBarras builds
 * from the columns wired to x and y. Most tests build a small table, wrap column references in a
 * context through contexto, and compare the returned vista. Problems are expected inside vista,
 * under falta or error, while the node's own error stays empty. Expected texts are compared whole,
 * so a change of wording or number format in the block has to be repeated here.
 */
#include "RegistroVista.h"

#include "dashboards/barras.h"
#include "dashboards/catalogo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

using tablero::ColumnaDeTabla;
using tablero::TipoColumna;
using tablero::Valor;

// Lets the QTest data table of faltas carry lists of Valor. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<tablero::Valor>)

namespace {

const QString kDistintos = u"Estas columnas vienen de bloques distintos. Primero únelas, por ejemplo con Combinar."_s;

// Rows "c0", "c1"… with the piece count 10·i and the cost 1.5·i.
std::shared_ptr<tablero::Tabla> ventas(int renglones, const QString &nombre = u"agrupado"_s)
{
    auto t = std::make_shared<tablero::Tabla>();
    // The name decides which columns belong together: the chart compares table names, not
    // pointers. Two calls with the default name therefore count as the same table, and a test
    // passes another name to get a foreign one.
    t->nombre = nombre;
    t->columnas = {{u"linea"_s, TipoColumna::texto},
                   {u"piezas"_s, TipoColumna::numero},
                   {u"costo"_s, TipoColumna::numero}};
    for (int i = 0; i < renglones; ++i)
        t->renglones.append({u"c%1"_s.arg(i), 10 * i, 1.5 * i});
    return t;
}

// The index is not checked, so tests can build broken references on purpose. For a table from
// ventas 0 to 2 are valid; -1 and 3 are used as out of range.
Valor col(const std::shared_ptr<tablero::Tabla> &t, int indice)
{
    return ColumnaDeTabla{t, indice};
}

// An empty list leaves the pin out of entradas altogether, so the cases with nothing connected
// test a missing key and not a key with an empty list.
tablero::Contexto contexto(const QList<Valor> &x, const QList<Valor> &y, const QJsonObject &params = {})
{
    tablero::Contexto c;
    c.nodoId = u"b"_s;
    if (!x.isEmpty())
        c.entradas.insert(u"x"_s, x);
    if (!y.isEmpty())
        c.entradas.insert(u"y"_s, y);
    c.params = params;
    return c;
}

QStringList ids(const QList<tablero::PinDef> &pines)
{
    QStringList r;
    for (const tablero::PinDef &p : pines)
        r.append(p.id);
    return r;
}

} // namespace

// The class has no fields, so no slot depends on another having run. Qt Test calls the slot ending
// in _data first and then runs its partner once for each row added there.
class PruebaBarras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void declaracion()
    {
        const tablero::DefBloque *b = tablero::buscarBloque(u"barras"_s);
        // QVERIFY returns from the slot when it fails, so the pointer is not dereferenced after a
        // failed lookup.
        QVERIFY(b);
        QCOMPARE(b->categoria, u"Gráficas"_s);
        QCOMPARE(ids(b->entradas), (QStringList{u"x"_s, u"y"_s}));
        // X takes a single connection, while Y takes several, each column becoming one series.
        QVERIFY(!b->entradas.at(0).varias);
        QVERIFY(b->entradas.at(1).varias);
        QCOMPARE(b->params.size(), 2);
        const tablero::ParamDef &orientacion = b->params.at(0);
        QCOMPARE(orientacion.id, u"orientacion"_s);
        QCOMPARE(orientacion.porDefecto, QVariant(u"vertical"_s));
        QCOMPARE(orientacion.opciones, (QStringList{u"vertical"_s, u"horizontal"_s}));
        // The texts run parallel to opciones: position 0 pairs the stored value vertical with the
        // shown Vertical. A reordering of only one list fails here.
        QCOMPARE(orientacion.textos, (QStringList{u"Vertical"_s, u"Horizontal"_s}));
        const tablero::ParamDef &formato = b->params.at(1);
        QCOMPARE(formato.nombre, u"Formato de las cifras"_s);
        QCOMPARE(formato.porDefecto, QVariant(u"numero"_s));
        QCOMPARE(formato.opciones, (QStringList{u"numero"_s, u"moneda"_s}));
        QCOMPARE(formato.textos, (QStringList{u"Número"_s, u"Moneda"_s}));
        // The function object is tested first, because calling an empty one would throw. The chart
        // ends in a view and offers no output pins.
        QVERIFY(b->salidas && b->salidas({}, {}).isEmpty());
        QVERIFY(b->evaluar);

        const tablero::DefBloque *m = tablero::buscarBloque(u"marco"_s);
        QVERIFY(m);
        QCOMPARE(m->categoria, u"Página"_s);
        QVERIFY(m->entradas.isEmpty() && m->params.isEmpty());
        // A parameter is passed to show that the frame has no outputs even then.
        QVERIFY(m->salidas && m->salidas({{u"x"_s, 1}}, {}).isEmpty());
        QVERIFY(m->evaluar);
        const tablero::Resultado r = m->evaluar(tablero::Contexto());
        QVERIFY(r.salidas.isEmpty() && r.vista.isEmpty() && r.error.isEmpty());
    }

    // The first problem found is the whole record, and never the node's error.
    void faltas_data()
    {
        QTest::addColumn<QList<Valor>>("x");
        QTest::addColumn<QList<Valor>>("y");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("texto");

        const auto t = ventas(3);
        // Both otra and esperando have the flag set, but only esperando shares its name with t.
        // This lets the rows below tell the name check from the flag check, and the X flag from
        // the Y flag.
        auto otra = ventas(3, u"otra"_s);
        otra->faltaElegir = true;
        auto esperando = ventas(3);
        esperando->faltaElegir = true;
        QTest::addRow("nada conectado") << QList<Valor>() << QList<Valor>() << u"falta"_s
                                        << u"Falta conectar el Eje X"_s;
        QTest::addRow("sin Y") << QList<Valor>{col(t, 0)} << QList<Valor>() << u"falta"_s
                               << u"Falta conectar el Eje Y"_s;
        // A plain number and a whole table are both passed over, which leaves no X column and
        // gives the same message as an unconnected pin.
        QTest::addRow("X no es columna") << QList<Valor>{Valor(QVariant(3)), Valor(t)} << QList<Valor>{col(t, 1)}
                                         << u"falta"_s << u"Falta conectar el Eje X"_s;
        // Index 3 is one past the last of the three columns.
        QTest::addRow("X fuera de la tabla") << QList<Valor>{col(t, 3)} << QList<Valor>{col(t, 1)} << u"falta"_s
                                             << u"Falta conectar el Eje X"_s;
        QTest::addRow("Y vacío o negativo") << QList<Valor>{col(t, 0)} << QList<Valor>{Valor(), col(t, -1)}
                                            << u"falta"_s << u"Falta conectar el Eje Y"_s;
        // One good Y column is not enough: the second comes from otra, and that turns the whole
        // chart into an error.
        QTest::addRow("Y de otra tabla") << QList<Valor>{col(t, 0)} << QList<Valor>{col(t, 1), col(otra, 2)}
                                         << u"error"_s << kDistintos;
        // Two problems at once: the names differ and the X table still waits for a choice. The
        // name error has to win, which fixes the order of the checks.
        QTest::addRow("otro nombre antes que la elección")
            << QList<Valor>{col(esperando, 0)} << QList<Valor>{col(otra, 1)} << u"error"_s << kDistintos;
        QTest::addRow("falta elegir") << QList<Valor>{col(esperando, 0)} << QList<Valor>{col(esperando, 1)}
                                      << u"falta"_s << u"Elige una opción"_s;
        // Only the X table's flag counts.
        QTest::addRow("falta elegir en Y no cuenta")
            << QList<Valor>{col(ventas(0, u"otra"_s), 0)} << QList<Valor>{col(otra, 1)} << QString() << QString();
    }

    void faltas()
    {
        QFETCH(QList<Valor>, x);
        QFETCH(QList<Valor>, y);
        QFETCH(QString, clave);
        QFETCH(QString, texto);
        const tablero::Resultado r = tablero::evaluarBarras(contexto(x, y));
        QVERIFY(r.error.isEmpty());
        QVERIFY(r.salidas.isEmpty());
        // An empty clave marks the row that expects a chart. Only the presence of the key is
        // checked, because that row's X table has no rows and so no categories.
        if (clave.isEmpty()) {
            QVERIFY(r.vista.contains(u"categorias"_s));
            return;
        }
        // Comparing the whole map also proves that no categorias or series are left beside the
        // message.
        QCOMPARE(r.vista, (QVariantMap{{u"tipo"_s, u"barras"_s}, {clave, texto}}));
    }

    // The rows sit on both sides of the limit: 50 rows still fit without a notice, and 51 is the
    // first count that drops one.
    void categorias_data()
    {
        QTest::addColumn<int>("renglones");
        QTest::addColumn<int>("mostradas");
        QTest::addColumn<QString>("aviso");
        QTest::addRow("sin renglones") << 0 << 0 << QString();
        QTest::addRow("49") << 49 << 49 << QString();
        QTest::addRow("exactamente 50") << 50 << 50 << QString();
        QTest::addRow("51") << 51 << 50 << u"Se muestran 50 de 51 categorías."_s;
        QTest::addRow("120") << 120 << 50 << u"Se muestran 50 de 120 categorías."_s;
    }

    // The first rows, in order, without grouping: at most 50.
    void categorias()
    {
        QFETCH(int, renglones);
        QFETCH(int, mostradas);
        QFETCH(QString, aviso);
        const auto t = ventas(renglones);
        const tablero::Resultado r = tablero::evaluarBarras(contexto({col(t, 0)}, {col(t, 1), col(t, 2)}));
        QVERIFY(r.error.isEmpty());
        const QStringList categorias = r.vista.value(u"categorias"_s).toStringList();
        QCOMPARE(categorias.size(), mostradas);
        for (int i = 0; i < mostradas; ++i)
            QCOMPARE(categorias.at(i), u"c%1"_s.arg(i));
        const QVariantList series = r.vista.value(u"series"_s).toList();
        QCOMPARE(series.size(), 2);
        QCOMPARE(series.at(0).toMap().value(u"nombre"_s), QVariant(u"piezas"_s));
        QCOMPARE(series.at(1).toMap().value(u"nombre"_s), QVariant(u"costo"_s));
        // The series are cut together with the categories, so value i still belongs to category i.
        // Without a formato parameter there are no ready texts.
        for (const QVariant &s : series) {
            const QVariantList valores = s.toMap().value(u"valores"_s).toList();
            QCOMPARE(valores.size(), mostradas);
            QVERIFY(!s.toMap().contains(u"textos"_s));
        }
        // The guard is needed because last() must not be called on an empty list. With 51 rows 50
        // are shown, so the last cost is 1.5 · 49 = 73.5.
        if (mostradas > 0)
            QCOMPARE(series.at(1).toMap().value(u"valores"_s).toList().last(), QVariant(1.5 * (mostradas - 1)));
        QCOMPARE(r.vista.value(u"aviso"_s).toString(), aviso);
        // A missing key also reads as an empty string, so the comparison above cannot tell the two
        // apart. This one requires the key to be absent when nothing was cut.
        QCOMPARE(r.vista.contains(u"aviso"_s), !aviso.isEmpty());
        // The default direction is not written; only horizontal appears in the record.
        QVERIFY(!r.vista.contains(u"orientacion"_s));
        QVERIFY(registro::sinInvalidos(r.vista));
    }

    // Only the exact lower-case text moneda switches the texts on. Other spellings, unknown
    // formats and values that are not text fall back to plain numbers without an error.
    void formato_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<bool>("textos");
        QTest::addRow("moneda") << QJsonObject{{u"formato"_s, u"moneda"_s}} << true;
        QTest::addRow("numero") << QJsonObject{{u"formato"_s, u"numero"_s}} << false;
        QTest::addRow("vacío") << QJsonObject{{u"formato"_s, u""_s}} << false;
        QTest::addRow("Moneda") << QJsonObject{{u"formato"_s, u"Moneda"_s}} << false;
        QTest::addRow("porcentaje") << QJsonObject{{u"formato"_s, u"porcentaje"_s}} << false;
        QTest::addRow("no es texto") << QJsonObject{{u"formato"_s, 1}} << false;
        QTest::addRow("ausente") << QJsonObject() << false;
    }

    // Cells that are not numbers become nulls; money comes as ready text.
    void formato()
    {
        QFETCH(QJsonObject, params);
        QFETCH(bool, textos);
        auto t = std::make_shared<tablero::Tabla>();
        t->nombre = u"agrupado"_s;
        t->columnas = {{u"linea"_s, TipoColumna::texto}, {u"venta"_s, TipoColumna::numero}};
        const double infinito = std::numeric_limits<double>::infinity();
        // The text 12 and the value true could be converted to numbers, but have to count as not
        // numeric. The last two rows are too short: one has only a null category, the other no
        // cells at all.
        t->renglones = {{u"a"_s, 2430000},   {u"b"_s, u"12"_s},  {u"c"_s, true}, {u"d"_s, QVariant()},
                        {u"e"_s, QVariant::fromValue(nullptr)}, {u"f"_s, -1234.567}, {u"g"_s, infinito},
                        {QVariant::fromValue(nullptr)},         {}};
        const tablero::Resultado r = tablero::evaluarBarras(contexto({col(t, 0)}, {col(t, 1)}, params));
        // Rows without a usable category are kept with an empty label. Dropping them would shift
        // the later values against their categories.
        QCOMPARE(r.vista.value(u"categorias"_s).toStringList(),
                 (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u""_s, u""_s}));
        const QVariantMap serie = r.vista.value(u"series"_s).toList().value(0).toMap();
        const QVariantList valores = serie.value(u"valores"_s).toList();
        QCOMPARE(valores.size(), 9);
        QCOMPARE(valores.at(0), QVariant(2430000.0));
        // These are the text, the boolean, the two kinds of null and the two short rows. Rows 5
        // and 6 hold real doubles and are checked on their own.
        for (int i : {1, 2, 3, 4, 7, 8})
            QVERIFY2(registro::esNulo(valores.at(i)), qPrintable(u"renglón %1"_s.arg(i)));
        QCOMPARE(valores.at(5), QVariant(-1234.567));
        // Infinity stays in valores as a number, yet gets an empty text below.
        QVERIFY(std::isinf(valores.at(6).toDouble()));
        QCOMPARE(serie.contains(u"textos"_s), textos);
        if (textos) {
            // One text for each value, with an empty one where there is no finite number, so both
            // lists keep nine entries. Money has grouped thousands and two rounded decimals:
            // -1234.567 becomes -1,234.57.
            QCOMPARE(serie.value(u"textos"_s).toStringList(),
                     (QStringList{u"2,430,000.00"_s, u""_s, u""_s, u""_s, u""_s, u"-1,234.57"_s, u""_s, u""_s, u""_s}));
        }
        // The setting itself is not passed on; its effect is already in textos.
        QVERIFY(!r.vista.contains(u"formato"_s));
    }

    void orientacion_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<bool>("horizontal");
        QTest::addRow("horizontal") << QJsonValue(u"horizontal"_s) << true;
        QTest::addRow("Horizontal") << QJsonValue(u"Horizontal"_s) << false;
        QTest::addRow("vertical") << QJsonValue(u"vertical"_s) << false;
        QTest::addRow("no es texto") << QJsonValue(true) << false;
        // Undefined stands for a missing key, and the test then leaves the parameter out.
        QTest::addRow("ausente") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void orientacion()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(bool, horizontal);
        QJsonObject params;
        if (!valor.isUndefined())
            params.insert(u"orientacion"_s, valor);
        const auto t = ventas(2);
        const tablero::Resultado r = tablero::evaluarBarras(contexto({col(t, 0)}, {col(t, 1)}, params));
        // Vertical is expressed by the absence of the key, so a wrong or missing value ends up
        // vertical as well.
        QCOMPARE(r.vista.contains(u"orientacion"_s), horizontal);
        if (horizontal)
            QCOMPARE(r.vista.value(u"orientacion"_s), QVariant(u"horizontal"_s));
    }

    // Tables pair by name, rows by position: a Y table of the same name with
    // fewer rows gives a shorter series. Only the first X column is used.
    void mismaTablaPorNombre()
    {
        const auto x = ventas(4);
        const auto y = ventas(2);
        // The foreign name shows that the second X column is not even compared with the others: no
        // error may come from it.
        const auto otraX = ventas(3, u"otra"_s);
        const tablero::Resultado r =
            tablero::evaluarBarras(contexto({col(x, 0), col(otraX, 0)}, {col(y, 2), col(x, 1)}));
        QVERIFY(!r.vista.contains(u"error"_s));
        // The series follow the order of the Y connections and not that of the columns in the
        // table. The short one is not padded: costo from two rows gives 0 and 1.5, beside four
        // values of piezas.
        QCOMPARE(registro::json(r.vista),
                 uR"({"categorias":["c0","c1","c2","c3"],"series":[{"nombre":"costo","valores":[0,1.5]},)"
                 uR"({"nombre":"piezas","valores":[0,10,20,30]}],"tipo":"barras"})"_s);
    }

    void columnasDeEntrada()
    {
        const auto t = ventas(1);
        auto sinColumnas = std::make_shared<tablero::Tabla>();
        tablero::Contexto c;
        // Only the first and the last value survive. Dropped in between are a whole table, a null
        // table, index 0 of a table without columns, index 3 of three columns, and a plain text.
        c.entradas.insert(u"y"_s, {col(t, 2), Valor(t), col(nullptr, 0), col(sinColumnas, 0), col(t, 3),
                                   Valor(u"x"_s), col(t, 0)});
        const QList<ColumnaDeTabla> columnas = tablero::columnasDeEntrada(c, u"y"_s);
        QCOMPARE(columnas.size(), 2);
        QCOMPARE(columnas.at(0).indice, 2);
        QCOMPARE(columnas.at(1).indice, 0);
        // The reference still points to the same table object; the rows are not copied.
        QCOMPARE(columnas.at(0).tabla.get(), t.get());
        // Pin x was never filled in, and that gives an empty list.
        QVERIFY(tablero::columnasDeEntrada(c, u"x"_s).isEmpty());
    }
};

// Runs the slots with a core application and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PruebaBarras)
#include "PruebaBarras.moc"
