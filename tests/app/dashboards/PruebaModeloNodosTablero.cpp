/*
 * Checks how a dashboard's blocks turn into rows and what the screens are told when they change.
 * Helpers build rows, columns and cables; recalcularFilas then derives pins and column schemas
 * from them and returns, by row position, the roles that changed. Other cases pass the same rows
 * to the functions that build maps for QML. The model cases load rows with reiniciar and count
 * dataChanged signals through a spy, so rows are recalculated and loaded before the spy is
 * attached.
 */
#include "dashboards/ModeloNodosTablero.h"
#include "dashboards/ModeloTablero.h"
#include "dashboards/catalogo.h"
#include "dashboards/piezasBloque.h"
#include "dashboards/filasTablero.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// These serve as input only. The expected lists hold finite numbers, because the lists are
// compared element by element and NaN is not equal even to itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using R = ModeloNodosTablero;

// Geometry and pins stay at the struct's own defaults. A row made here has no pins until
// recalcularFilas fills them or the test sets them.
FilaNodo fila(const QString &id, const QString &tipo, const QJsonObject &params = {}, const QJsonArray &esquema = {})
{
    FilaNodo f;
    f.id = id;
    f.tipo = tipo;
    f.params = params;
    f.esquema = esquema;
    return f;
}

// Adds geometry to a row with no parameters and no schema, for the cases where place and size
// decide the result.
FilaNodo caja(const QString &id, const QString &tipo, double x, double y, double w, double h)
{
    FilaNodo f = fila(id, tipo);
    f.x = x;
    f.y = y;
    f.w = w;
    f.h = h;
    return f;
}

// Source first, then target: pin pinDe of block de feeds pin pinA of block a.
tablero::Cable cable(const QString &de, const QString &pinDe, const QString &a, const QString &pinA)
{
    return {de, pinDe, a, pinA};
}

// A column without a type has no "tipo" key at all. Schemas are compared as whole JSON values, so
// an empty text there would not match a missing key.
QJsonObject columna(const QString &nombre, const QString &tipo = {})
{
    QJsonObject c{{u"nombre"_s, nombre}};
    if (!tipo.isEmpty())
        c.insert(u"tipo"_s, tipo);
    return c;
}

// Keeps order and repeats, so a comparison with the result checks the sequence and the number of
// pins as well as their ids.
QStringList idsDe(const QVariantList &pines)
{
    QStringList ids;
    for (const QVariant &p : pines)
        ids.append(p.toMap().value(u"id"_s).toString());
    return ids;
}

// The table a "tabla" block of the test names, with the columns it recorded.
FilaNodo tablaCon(const QString &id, const QJsonArray &esquema)
{
    return fila(id, u"tabla"_s, {{u"tabla"_s, u"scada.medidas"_s}}, esquema);
}

} // namespace

// The rows of the open dashboard and what the screens read from them,
// against the real block registry; no database.
class PruebaModeloNodosTablero : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order declared, and a slot ending in _data supplies the rows
    // for the slot that shares the rest of its name.
    void ajustar_data();
    void ajustar();
    void alturaPorPines_data();
    void alturaPorPines();
    void esquemasEnOrdenInverso();
    void columnasRepetidas();
    void cablesConTipo();
    void paginas();
    void tipoDesconocido();
    void paramsConDefectos();
    void soloRolesCambiados();
    void cambiarFila_data();
    void cambiarFila();
    void rolesYCatalogo();
    void esquemaDeTabla();
    void enElModelo();
};

void PruebaModeloNodosTablero::ajustar_data()
{
    // In both lists the four numbers are x, y, w and h, the order in which ajustar() reads them.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QList<double>>("antes");
    QTest::addColumn<QList<double>>("despues");

    // A NaN position falls to 0. A width of -5 is no width, so the kind's 240 replaces it, while
    // height 0 stays because this kind has none to offer.
    QTest::newRow("x NaN, w negativo") << u"filtrar"_s << QList<double>{kNaN, 5, -5, 0}
                                       << QList<double>{0, 5, 240, 0};
    // Positions are held to ±1e6 and sizes to 1e5: x 5e6 becomes 1e6, y -5e6 becomes -1e6, and
    // both sizes come down to 1e5.
    QTest::newRow("fuera de límites") << u"filtrar"_s << QList<double>{5e6, -5e6, 2e5, 3e5}
                                      << QList<double>{1e6, -1e6, 1e5, 1e5};
    // Infinity counts as a missing value and not as a very large one: x becomes 0 instead of 1e6,
    // and w becomes the default 240 instead of 1e5.
    QTest::newRow("infinitos") << u"filtrar"_s << QList<double>{kInf, -kInf, kInf, -kInf}
                               << QList<double>{0, 0, 240, 0};
    // Positions may be fractions or negative and pass unchanged. A size above zero but below 1 is
    // raised to 1; it does not fall back to the kind's default.
    QTest::newRow("menos de uno") << u"filtrar"_s << QList<double>{0.5, -0.5, 0.5, 0.25}
                                  << QList<double>{0.5, -0.5, 1, 1};
    // Zero sizes are replaced by the frame's own 1920 × 1080.
    QTest::newRow("marco sin tamaño") << u"marco"_s << QList<double>{10, 20, 0, 0}
                                      << QList<double>{10, 20, 1920, 1080};
    // Here the height has a default too: the card's 160 replaces NaN, just as 260 replaces the
    // negative width.
    QTest::newRow("gráfica con alto propio") << u"tarjeta"_s << QList<double>{0, 0, -1, kNaN}
                                             << QList<double>{0, 0, 260, 160};
    // Defaults are not minimums: a height of 50 stays although the kind's own is 160.
    QTest::newRow("tamaño dado se queda") << u"tarjeta"_s << QList<double>{1, 2, 300, 50}
                                          << QList<double>{1, 2, 300, 50};
    // With no definition to give a default, the unusable width becomes 0. The position is still
    // cleaned as for a known kind.
    QTest::newRow("tipo desconocido") << u"no_existe"_s << QList<double>{kNaN, 3, -5, 0}
                                      << QList<double>{0, 3, 0, 0};
}

void PruebaModeloNodosTablero::ajustar()
{
    QFETCH(QString, tipo);
    QFETCH(QList<double>, antes);
    QFETCH(QList<double>, despues);
    FilaNodo f = caja(u"n"_s, tipo, antes.at(0), antes.at(1), antes.at(2), antes.at(3));
    ajustarFila(f);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE((QList<double>{f.x, f.y, f.w, f.h}), despues);
}

// With no height given and none in the kind, a chart or a frame gets 132 from its pins and a data
// block stays at 0. The kind's 90 counts for a chart but not for a data block, and a height
// already on the row, 70 here, wins over the rest.
void PruebaModeloNodosTablero::alturaPorPines_data()
{
    QTest::addColumn<bool>("visual");
    QTest::addColumn<bool>("esMarco");
    QTest::addColumn<double>("alto");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("esperado");

    QTest::newRow("gráfica sin alto") << true << false << 0.0 << 0.0 << 132.0;
    QTest::newRow("marco sin alto") << false << true << 0.0 << 0.0 << 132.0;
    QTest::newRow("bloque de datos") << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("bloque de datos con alto") << false << false << 90.0 << 0.0 << 0.0;
    QTest::newRow("gráfica con alto") << true << false << 90.0 << 0.0 << 90.0;
    QTest::newRow("alto ya dado") << true << false << 0.0 << 70.0 << 70.0;
}

// Two inputs and three outputs side by side take three rows of pins.
void PruebaModeloNodosTablero::alturaPorPines()
{
    QFETCH(bool, visual);
    QFETCH(bool, esMarco);
    QFETCH(double, alto);
    QFETCH(double, h);
    QFETCH(double, esperado);
    // The definition is made here and handed to ajustarFila, so visual, esMarco and alto can vary
    // freely. The width of 240 checked at the end comes from it.
    tablero::DefBloque def = tablero::tipoDe(u"prueba"_s, u"Prueba"_s, u"Gráficas"_s, visual, 240, alto);
    def.esMarco = esMarco;
    def.entradas = {tablero::pinTabla(), tablero::pin(u"b"_s, u"B"_s, u"valor"_s, false, true)};
    // The test puts these three on the row and not in def, whose two inputs alone would take two
    // rows of pins instead of three.
    const QList<tablero::PinDef> salidas{tablero::pinTabla(), tablero::pinColumna(u"a"_s),
                                         tablero::pinColumna(u"b"_s)};
    FilaNodo f = caja(u"n"_s, u"prueba"_s, 0, 0, 0, h);
    f.entradas = mapasPines(def.entradas);
    f.salidas = mapasPines(salidas);
    ajustarFila(f, &def);
    QCOMPARE(f.h, esperado);
    QCOMPARE(f.w, 240.0);
}

// c is fed by b, b by the table a; the rows come in the opposite order, and
// one call brings the columns all the way down.
void PruebaModeloNodosTablero::esquemasEnOrdenInverso()
{
    // Positions matter below: 0 is c, 1 is b and 2 is a, and the map that recalcularFilas returns
    // is keyed by them.
    QList<FilaNodo> filas{fila(u"c"_s, u"filtrar"_s), fila(u"b"_s, u"filtrar"_s),
                          tablaCon(u"a"_s, {columna(u"a"_s, u"numero"_s), columna(u"b"_s)})};
    QMap<int, QList<int>> cambios = recalcularFilas(filas, {});
    // Pins appear for every row the first time.
    QCOMPARE(cambios.value(0), (QList<int>{R::RolEntradas, R::RolSalidas}));
    // The table has no inputs, so its input list is as empty as before and only the outputs are
    // named.
    QCOMPARE(cambios.value(2), (QList<int>{R::RolSalidas}));
    // Without a cable no columns reach b, and it offers just the pin of the whole table.
    QCOMPARE(idsDe(filas.at(1).salidas), (QStringList{u"tabla"_s}));

    // The cables are listed from the end of the chain as well, so neither the rows nor the cables
    // are in a helpful order.
    const QList<tablero::Cable> cables{cable(u"b"_s, u"tabla"_s, u"c"_s, u"tabla"_s),
                                       cable(u"a"_s, u"tabla"_s, u"b"_s, u"tabla"_s)};
    cambios = recalcularFilas(filas, cables);
    // The table is missing from the changes because its own pins stayed as they were; the inputs
    // of b and c did not change either.
    QCOMPARE(cambios.keys(), (QList<int>{0, 1}));
    QCOMPARE(cambios.value(0), (QList<int>{R::RolSalidas}));
    QCOMPARE(cambios.value(1), (QList<int>{R::RolSalidas}));
    const QJsonArray esperado{columna(u"a"_s, u"numero"_s), columna(u"b"_s)};
    QCOMPARE(filas.at(1).esquema, esperado);
    QCOMPARE(filas.at(0).esquema, esperado);
    // A column's pin id is "col:" followed by its name, and these pins come after the one for the
    // whole table.
    QCOMPARE(idsDe(filas.at(0).salidas), (QStringList{u"tabla"_s, u"col:a"_s, u"col:b"_s}));
    // The table block keeps the columns of the table it names.
    QCOMPARE(filas.at(2).esquema, esperado);

    // Settled: nothing more to say.
    QVERIFY(recalcularFilas(filas, cables).isEmpty());

    // The cable goes: the columns go down the chain again.
    cambios = recalcularFilas(filas, {cables.at(0)});
    // Only b → c is left. b loses its source, and c loses its columns too although its own cable
    // is still there.
    QCOMPARE(cambios.keys(), (QList<int>{0, 1}));
    QCOMPARE(filas.at(0).esquema, QJsonArray());
}

void PruebaModeloNodosTablero::columnasRepetidas()
{
    // Both tables have a column b, with type numero in t1 and texto in t2, which makes the winner
    // visible.
    QList<FilaNodo> filas{tablaCon(u"t1"_s, {columna(u"a"_s), columna(u"b"_s, u"numero"_s)}),
                          tablaCon(u"t2"_s, {columna(u"b"_s, u"texto"_s), columna(u"c"_s, u"fecha"_s)}),
                          fila(u"u"_s, u"combinar"_s)};
    recalcularFilas(filas, {cable(u"t1"_s, u"tabla"_s, u"u"_s, u"tablas"_s),
                            cable(u"t2"_s, u"tabla"_s, u"u"_s, u"tablas"_s),
                            // Into a pin that is not a table: not a source of columns.
                            cable(u"t2"_s, u"tabla"_s, u"u"_s, u"otra"_s)});
    // The first table wins: b appears once, as numero, and t2 adds only c after it.
    QCOMPARE(filas.at(2).esquema,
             (QJsonArray{columna(u"a"_s), columna(u"b"_s, u"numero"_s), columna(u"c"_s, u"fecha"_s)}));
    // This kind adds an output of its own, col:Origen, which is not part of the schema checked
    // above.
    QCOMPARE(idsDe(filas.at(2).salidas),
             (QStringList{u"tabla"_s, u"col:a"_s, u"col:b"_s, u"col:c"_s, u"col:Origen"_s}));
    // The columns that enter a block follow from the cables passed in. With none the answer is
    // empty, although the row still holds three columns from the earlier call.
    QCOMPARE(esquemaDeEntrada(filas.at(2), filas, {}), QJsonArray());
}

// listaCables keeps all four cables in their order, including those it cannot resolve. Dropping
// one would shift the positions checked below.
void PruebaModeloNodosTablero::cablesConTipo()
{
    QList<FilaNodo> filas{tablaCon(u"t"_s, {columna(u"a"_s)}), fila(u"f"_s, u"filtrar"_s)};
    const QList<tablero::Cable> cables{cable(u"t"_s, u"tabla"_s, u"f"_s, u"tabla"_s),
                                       cable(u"t"_s, u"col:a"_s, u"f"_s, u"x"_s),
                                       // The column is gone from the table.
                                       cable(u"t"_s, u"col:zz"_s, u"f"_s, u"x"_s),
                                       cable(u"nadie"_s, u"tabla"_s, u"f"_s, u"tabla"_s)};
    recalcularFilas(filas, cables);
    const QVariantList lista = listaCables(filas, cables);
    QCOMPARE(lista.size(), 4);
    // The whole map is compared, so a key added to or removed from what QML receives fails here.
    QCOMPARE(lista.at(0).toMap(), (QVariantMap{{u"de"_s, u"t"_s},
                                               {u"pinDe"_s, u"tabla"_s},
                                               {u"a"_s, u"f"_s},
                                               {u"pinA"_s, u"tabla"_s},
                                               {u"tipo"_s, u"tabla"_s}}));
    QCOMPARE(lista.at(1).toMap().value(u"tipo"_s).toString(), u"columna"_s);
    // Comparing as QVariant asks for an empty text that is present; a missing key would give an
    // invalid QVariant, which is not equal to it.
    QCOMPARE(lista.at(2).toMap().value(u"tipo"_s), QVariant(QString()));
    QCOMPARE(lista.at(3).toMap().value(u"tipo"_s), QVariant(QString()));
}

// Four of the eight blocks are frames and each is a page. The others show who owns a chart:
// adentro lies in both grande and chico, orilla reaches x 1050 beyond grande's 1000, and datos
// lies inside grande but is no chart.
void PruebaModeloNodosTablero::paginas()
{
    tablero::Documento d;
    d.nodos = {caja(u"grande"_s, u"marco"_s, 0, 0, 1000, 1000).nodo(),
               caja(u"adentro"_s, u"tarjeta"_s, 150, 150, 100, 100).nodo(),
               caja(u"chico"_s, u"marco"_s, 100, 100, 400, 400).nodo(),
               caja(u"orilla"_s, u"tarjeta"_s, 950, 10, 100, 100).nodo(),
               caja(u"solo"_s, u"texto"_s, 600, 600, 100, 100).nodo(),
               caja(u"datos"_s, u"filtrar"_s, 700, 700, 100, 100).nodo(),
               caja(u"vacio"_s, u"marco"_s, 5000, 0, 100, 100).nodo(),
               // Same area as "chico", later in the document: "chico" keeps its charts.
               caja(u"gemelo"_s, u"marco"_s, 100, 100, 400, 400).nodo()};
    const QVariantList paginas = listaPaginas(d);
    QCOMPARE(paginas.size(), 4);
    // Only solo is left for the largest frame: adentro went to a smaller one, orilla sticks out
    // and datos is not shown on pages.
    QCOMPARE(paginas.at(0).toMap(), (QVariantMap{{u"marcoId"_s, u"grande"_s},
                                                 {u"titulo"_s, QString()},
                                                 {u"x"_s, 0.0},
                                                 {u"y"_s, 0.0},
                                                 {u"w"_s, 1000.0},
                                                 {u"h"_s, 1000.0},
                                                 {u"nodos"_s, QVariantList{u"solo"_s}}}));
    // chico covers 400 × 400 against 1000 × 1000, so the smaller frame takes the block that both
    // contain.
    QCOMPARE(paginas.at(1).toMap().value(u"nodos"_s).toList(), (QVariantList{u"adentro"_s}));
    QCOMPARE(paginas.at(2).toMap().value(u"marcoId"_s).toString(), u"vacio"_s);
    // A frame with nothing in it is still a page, with an empty list of blocks.
    QCOMPARE(paginas.at(2).toMap().value(u"nodos"_s).toList(), QVariantList());
    QCOMPARE(paginas.at(3).toMap().value(u"nodos"_s).toList(), QVariantList());
}

// A block of a kind missing from the registry must stay in the model with its parameters intact,
// and its other roles must give neutral values that a screen can read.
void PruebaModeloNodosTablero::tipoDesconocido()
{
    ModeloNodosTablero m;
    // Watches the model and fails the test if its signals, indexes or row counts contradict each
    // other while it changes.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<FilaNodo> filas{fila(u"raro"_s, u"no_existe"_s, {{u"p"_s, 1}})};
    recalcularFilas(filas, {});
    m.reiniciar(filas);
    const QModelIndex i = m.index(0);
    QCOMPARE(m.data(i, R::RolVisual), QVariant(false));
    QCOMPARE(m.data(i, R::RolEsMarco), QVariant(false));
    QCOMPARE(m.data(i, R::RolCategoria), QVariant(QString()));
    QCOMPARE(m.data(i, R::RolEntradas).toList(), QVariantList());
    QCOMPARE(m.data(i, R::RolSalidas).toList(), QVariantList());
    QCOMPARE(m.data(i, R::RolParams).toMap(), (QVariantMap{{u"p"_s, 1}}));
    QCOMPARE(m.data(i, Qt::DisplayRole), QVariant());
    // The model has one row, so this index is past the end and data() must answer with an invalid
    // value.
    QCOMPARE(m.data(m.index(1), R::RolNodoId), QVariant());

    const QVariantMap n = mapaNodo(m.filas(), {}, u"raro"_s);
    QCOMPARE(n.value(u"paramDefs"_s).toList(), QVariantList());
    QCOMPARE(n.value(u"columnasEntrada"_s).toList(), QVariantList());
    QCOMPARE(n.value(u"tiposEntrada"_s).toMap(), QVariantMap());
    // The count matches the model's 15 roles plus paramDefs, columnasEntrada and tiposEntrada; an
    // unknown kind loses none of the keys.
    QCOMPARE(n.size(), 18);
    QCOMPARE(n.value(u"nodoId"_s).toString(), u"raro"_s);
    QCOMPARE(n.value(u"categoria"_s).toString(), QString());
    // An id that no row has gives an empty map, which callers can test with isEmpty().
    QVERIFY(mapaNodo(m.filas(), {}, u"otro"_s).isEmpty());
}

void PruebaModeloNodosTablero::paramsConDefectos()
{
    // The leading :: is needed: inside this slot the bare name would find the slot itself and not
    // the free function.
    const QVariantMap todos = ::paramsConDefectos(fila(u"c"_s, u"calcular"_s));
    QCOMPARE(todos, (QVariantMap{{u"nombre"_s, u"resultado"_s}, {u"a"_s, u""_s}, {u"b"_s, u""_s}, {u"op"_s, u"+"_s}}));
    // op replaces a default, while extra is no parameter of this kind and must come through the
    // merge all the same.
    const FilaNodo propia = fila(u"c"_s, u"calcular"_s, {{u"op"_s, u"×"_s}, {u"extra"_s, 2}});
    const QVariantMap mezcla = ::paramsConDefectos(propia);
    QCOMPARE(mezcla.value(u"op"_s).toString(), u"×"_s);
    QCOMPARE(mezcla.value(u"nombre"_s).toString(), u"resultado"_s);
    QCOMPARE(mezcla.value(u"extra"_s).toInt(), 2);
    // The row keeps only its own values.
    QCOMPARE(propia.params.size(), 2);

    // nodo() shows the same merged map and the kind's parameters, and the
    // columns that reach the block whatever its kind.
    QList<FilaNodo> filas{tablaCon(u"t"_s, {columna(u"a"_s, u"numero"_s), columna(u"b"_s)}), propia,
                          fila(u"f"_s, u"filtrar"_s), fila(u"g"_s, u"filtrar"_s)};
    const QList<tablero::Cable> cables{cable(u"t"_s, u"tabla"_s, u"c"_s, u"tabla"_s),
                                       cable(u"t"_s, u"tabla"_s, u"f"_s, u"tabla"_s),
                                       cable(u"f"_s, u"tabla"_s, u"g"_s, u"tabla"_s)};
    recalcularFilas(filas, cables);
    const QVariantMap n = mapaNodo(filas, cables, u"c"_s);
    QCOMPARE(n.value(u"params"_s).toMap(), mezcla);
    QCOMPARE(n.value(u"columnasEntrada"_s).toList(), (QVariantList{u"a"_s, u"b"_s}));
    // The kinds that are known, also two blocks down the line.
    QCOMPARE(n.value(u"tiposEntrada"_s).toMap(), (QVariantMap{{u"a"_s, u"numero"_s}}));
    QCOMPARE(mapaNodo(filas, cables, u"g"_s).value(u"tiposEntrada"_s).toMap(), (QVariantMap{{u"a"_s, u"numero"_s}}));
    const QVariantList defs = n.value(u"paramDefs"_s).toList();
    QCOMPARE(defs.size(), 4);
    // paramDefs keeps the order of the definition, in which op is the last of four.
    const QVariantMap op = defs.at(3).toMap();
    QCOMPARE(op.value(u"id"_s).toString(), u"op"_s);
    QCOMPARE(op.value(u"clase"_s).toString(), u"opcion"_s);
    QCOMPARE(op.value(u"porDefecto"_s).toString(), u"+"_s);
    QVERIFY(!op.value(u"opciones"_s).toStringList().isEmpty());
    // QVariantMap sorts its keys, hence the alphabetical order of the expected list.
    QCOMPARE(op.keys(), (QStringList{u"ayudas"_s, u"clase"_s, u"cuando"_s, u"id"_s, u"nombre"_s, u"opciones"_s,
                                     u"porDefecto"_s, u"segun"_s, u"textos"_s}));
    // A table block's own table: its columns come from its esquema, not from a cable.
    QCOMPARE(mapaNodo(filas, cables, u"t"_s).value(u"columnasEntrada"_s).toList(), QVariantList());
}

void PruebaModeloNodosTablero::soloRolesCambiados()
{
    ModeloNodosTablero m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<FilaNodo> filas{tablaCon(u"t"_s, {columna(u"a"_s)}), fila(u"f"_s, u"filtrar"_s),
                          caja(u"g"_s, u"tarjeta"_s, 0, 0, 260, 160)};
    // Pins are filled before the spy exists, so the signals counted below come only from the calls
    // under test.
    recalcularFilas(filas, {});
    m.reiniciar(filas);
    QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
    // A dataChanged signal carries the first index, the last index and the roles, which is why
    // roles are read at position 2 and the row at position 0.
    auto rolesEn = [&](int i) { return cambios.at(i).at(2).value<QList<int>>(); };
    auto filaEn = [&](int i) { return cambios.at(i).at(0).toModelIndex().row(); };

    const QVariantMap vista{{u"tipo"_s, u"tarjeta"_s}, {u"valor"_s, 3}};
    m.aplicarResultados({{u"g"_s, vista}}, {});
    QCOMPARE(cambios.size(), 1);
    QCOMPARE(filaEn(0), 2);
    QCOMPARE(rolesEn(0), (QList<int>{R::RolVista}));
    QCOMPARE(m.data(m.index(2), R::RolVista).toMap(), vista);

    // The same results again change nothing.
    m.aplicarResultados({{u"g"_s, vista}}, {});
    QCOMPARE(cambios.size(), 1);

    m.aplicarResultados({{u"g"_s, vista}}, {{u"f"_s, u"Falta un dato"_s}});
    QCOMPARE(cambios.size(), 2);
    QCOMPARE(filaEn(1), 1);
    QCOMPARE(rolesEn(1), (QList<int>{R::RolError}));

    // Both go at once for g's error view; f's error leaves.
    m.aplicarResultados({{u"g"_s, QVariantMap{{u"tipo"_s, u"tarjeta"_s}, {u"error"_s, u"x"_s}}}},
                        {{u"g"_s, u"x"_s}});
    // Two more signals, one for each row touched: f loses its error first, then g gets its view
    // and its error in a single signal.
    QCOMPARE(cambios.size(), 4);
    QCOMPARE(filaEn(2), 1);
    QCOMPARE(rolesEn(2), (QList<int>{R::RolError}));
    QCOMPARE(filaEn(3), 2);
    QCOMPARE(rolesEn(3), (QList<int>{R::RolVista, R::RolError}));

    // A move names only the position.
    FilaNodo g = m.filas().at(2);
    g.x = 40;
    // cambiar() takes a full row and works out the difference, so a copy with one field altered
    // names one role.
    m.cambiar(2, g);
    QCOMPARE(cambios.size(), 5);
    QCOMPARE(rolesEn(4), (QList<int>{R::RolX}));

    // A cable: only the pins of the row whose outputs followed.
    m.recalcular({cable(u"t"_s, u"tabla"_s, u"f"_s, u"tabla"_s)});
    QCOMPARE(cambios.size(), 6);
    QCOMPARE(filaEn(5), 1);
    QCOMPARE(rolesEn(5), (QList<int>{R::RolSalidas}));
    QCOMPARE(idsDe(m.data(m.index(1), R::RolSalidas).toList()), (QStringList{u"tabla"_s, u"col:a"_s}));
    QCOMPARE(m.filaDe(u"f"_s), 1);
    QCOMPARE(m.filaDe(u"nadie"_s), -1);

    // Structural changes are whole-row signals, never dataChanged.
    m.agregar(fila(u"n"_s, u"texto"_s));
    m.quitar(0);
    QCOMPARE(cambios.size(), 6);
    // Removing t moves f from row 1 to 0, and n, added as row 3, to 2. Lookups by id have to
    // follow such shifts.
    QCOMPARE(m.filaDe(u"f"_s), 0);
    QCOMPARE(m.filaDe(u"n"_s), 2);
}

void PruebaModeloNodosTablero::cambiarFila_data()
{
    QTest::addColumn<QString>("tipoAntes");
    QTest::addColumn<QString>("tipoDespues");
    QTest::addColumn<QJsonObject>("paramsDespues");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QList<int>>("roles");

    QTest::newRow("título") << u"calcular"_s << u"calcular"_s << QJsonObject() << u"Nuevo"_s
                            << QList<int>{R::RolTitulo};
    // QML sees the parameters merged with the defaults. Writing the default "+" leaves that map as
    // it was, so nothing is announced.
    QTest::newRow("el valor por defecto, escrito") << u"calcular"_s << u"calcular"_s
                                                   << QJsonObject{{u"op"_s, u"+"_s}} << QString() << QList<int>();
    QTest::newRow("otro valor") << u"calcular"_s << u"calcular"_s << QJsonObject{{u"op"_s, u"−"_s}} << QString()
                                << QList<int>{R::RolParams};
    // Entradas and Salidas are not named: cambiar() compares the row as given, and this one was
    // never put through recalcularFilas.
    QTest::newRow("otro tipo") << u"filtrar"_s << u"calcular"_s << QJsonObject() << QString()
                               << QList<int>{R::RolTipo, R::RolParams, R::RolCategoria};
    QTest::newRow("a marco") << u"filtrar"_s << u"marco"_s << QJsonObject() << QString()
                             << QList<int>{R::RolTipo, R::RolParams, R::RolEsMarco, R::RolCategoria};
}

// A row replaced by an edit names only what its roles now show differently.
void PruebaModeloNodosTablero::cambiarFila()
{
    QFETCH(QString, tipoAntes);
    QFETCH(QString, tipoDespues);
    QFETCH(QJsonObject, paramsDespues);
    QFETCH(QString, titulo);
    QFETCH(QList<int>, roles);
    ModeloNodosTablero m;
    m.reiniciar({fila(u"n"_s, tipoAntes)});
    QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
    FilaNodo nueva = fila(u"n"_s, tipoDespues, paramsDespues);
    nueva.titulo = titulo;
    m.cambiar(0, nueva);
    // Silence is required here, not a signal with an empty list, since Qt reads an empty role list
    // as "every role changed".
    if (roles.isEmpty()) {
        QCOMPARE(cambios.size(), 0);
    } else {
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(cambios.at(0).at(2).value<QList<int>>(), roles);
    }
    // The row stores exactly the given parameters, also when no signal went out and without any
    // defaults mixed in.
    QCOMPARE(m.filas().at(0).params, paramsDespues);
}

void PruebaModeloNodosTablero::rolesYCatalogo()
{
    ModeloNodosTablero m;
    const QHash<int, QByteArray> roles = m.roleNames();
    const QList<QByteArray> nombres{"nodoId", "tipo",    "titulo", "x",     "y",      "w",       "h",        "params",
                                    "entradas", "salidas", "vista", "error", "visual", "esMarco", "categoria"};
    QCOMPARE(roles.size(), nombres.size());
    // Role numbers run without gaps from 257, one above Qt::UserRole, in the order of the names
    // above. A role put in the middle would shift the rest.
    for (int i = 0; i < nombres.size(); ++i)
        QCOMPARE(roles.value(257 + i), nombres.at(i));

    const QVariantList catalogo = listaCatalogo();
    QCOMPARE(catalogo.size(), tablero::catalogo().size());
    QVariantMap marco;
    for (const QVariant &v : catalogo) {
        if (v.toMap().value(u"id"_s) == u"marco"_s)
            marco = v.toMap();
    }
    QCOMPARE(marco.value(u"esMarco"_s), QVariant(true));
    QCOMPARE(marco.value(u"categoria"_s).toString(), u"Página"_s);
    QCOMPARE(marco.keys(), (QStringList{u"categoria"_s, u"esMarco"_s, u"id"_s, u"nombre"_s}));
    QCOMPARE(catalogo.at(0).toMap().value(u"id"_s).toString(), tablero::catalogo().at(0).tipo);
}

void PruebaModeloNodosTablero::esquemaDeTabla()
{
    const QVariantList tablas{
        QVariantMap{{u"nombre"_s, u"scada.a"_s}, {u"columnas"_s, QVariantList()}},
        QVariantMap{{u"nombre"_s, u"scada.b"_s},
                    {u"columnas"_s, QVariantList{QVariantMap{{u"nombre"_s, u"n"_s}, {u"tipo"_s, u"numero"_s}},
                                                 QVariantMap{{u"nombre"_s, u"ts"_s}, {u"tipo"_s, u"fecha"_s}}}}}};
    QCOMPARE(::esquemaDeTabla(tablas, u"scada.b"_s),
             (QJsonArray{columna(u"n"_s, u"numero"_s), columna(u"ts"_s, u"fecha"_s)}));
    QCOMPARE(::esquemaDeTabla(tablas, u"scada.a"_s), QJsonArray());
    // Names are matched with exact case. An unknown table and a listed one without columns give
    // the same empty schema, so the result alone cannot tell them apart.
    QCOMPARE(::esquemaDeTabla(tablas, u"SCADA.B"_s), QJsonArray());
}

// What QML reads from the dashboards model: the rows, the catalogue and one
// node, without starting its worker.
void PruebaModeloNodosTablero::enElModelo()
{
    // iniciar() is not called, so the rows are put in by hand through nodos().
    ModeloTablero m(ConexionBd(), QString(), false, true, u"Producción"_s);
    QVERIFY(m.nodos());
    QCOMPARE(m.nodos()->rowCount(), 0);
    QCOMPARE(m.catalogo(), listaCatalogo());
    QCOMPARE(m.cables(), QVariantList());
    QCOMPARE(m.paginas(), QVariantList());
    QList<FilaNodo> filas{fila(u"c"_s, u"calcular"_s)};
    recalcularFilas(filas, {});
    m.nodos()->reiniciar(filas);
    QCOMPARE(m.nodo(u"c"_s), mapaNodo(filas, {}, u"c"_s));
    QCOMPARE(m.nodo(u"c"_s).value(u"categoria"_s).toString(), u"Cálculos"_s);
    QVERIFY(m.nodo(u"otro"_s).isEmpty());
    // The document is built back from the rows: filling the row model is enough for it to hold the
    // block.
    QCOMPARE(m.documentoActual().nodos, (QList<tablero::Nodo>{filas.at(0).nodo()}));
}

// A core application without a GUI is enough here. The .moc include that follows is needed because
// the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(PruebaModeloNodosTablero)
#include "PruebaModeloNodosTablero.moc"
