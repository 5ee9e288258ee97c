/*
 * Checks the rules a dashboard document must obey: which frame holds a chart, which cables may
 * join two pins, and which part of a document gets published. Small builders make nodes and tables
 * in memory, and conexiones() returns a fresh wired document for the cable tests, so no state
 * passes from one test to another. Most tests come in pairs: a function ending in _data fills a
 * table of rows, and its partner runs once per row and fetches the values by column name. The
 * names in QFETCH and the order of the values in a row must therefore match the addColumn calls.
 */
#include "dashboards/reglas.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>
#include <QTest>

using namespace Qt::StringLiterals;

using tablero::Cable;
using tablero::Documento;
using tablero::Nodo;

// The data tables carry these types inside QVariant, Cable directly and Nodo within a QList, so
// Qt's meta-type system has to know them before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(tablero::Cable)
Q_DECLARE_METATYPE(tablero::Nodo)

namespace {

// The id doubles as the title. Without a rectangle the node gets position 0,0 and size 0,0, which
// is enough for tests that look at cables and not at geometry.
Nodo nodo(const QString &id, const QString &tipo, const QRectF &r = {})
{
    Nodo n;
    n.id = id;
    n.tipo = tipo;
    n.titulo = id;
    n.x = r.x();
    n.y = r.y();
    n.w = r.width();
    n.h = r.height();
    return n;
}

// Turns each column name into a schema entry of type "numero". The tests then address it as an
// output pin with the prefix "col:", so columns a and b give col:a and col:b. The default
// rectangle spans x from -400 to -160, left of the frames used here, which start at 0 or further
// right.
Nodo tabla(const QString &id, const QStringList &columnas, const QRectF &r = {-400, 0, 240, 0})
{
    Nodo n = nodo(id, u"tabla"_s, r);
    for (const QString &c : columnas)
        n.esquema.append(QJsonObject{{u"nombre"_s, c}, {u"tipo"_s, u"numero"_s}});
    return n;
}

// These are the full texts the rules must return. They are compared whole, so a change of wording
// in the rules needs the same change here.
const QString kTipo = u"Ese punto no acepta este tipo de dato."_s;
const QString kCirculo = u"Esa conexión formaría un círculo sin fin."_s;
const QString kCombinar = u"Estas columnas vienen de bloques distintos. Primero únelas, por ejemplo con Combinar."_s;
const QString kFaltaMarco = u"Falta un marco: es la página que se publica."_s;
const QString kAMedias = u"Hay una gráfica a medias en un marco. Métela completa o sácala."_s;

// Tables, a group, two bar charts, a kanban and a short value-stream line
// with its customer and production control.
Documento conexiones()
{
    Documento d;
    // The last node has a type the rules do not know, which lets the tests ask for pins on a node
    // that exists but has none to offer.
    d.nodos = {tabla(u"t1"_s, {u"a"_s, u"b"_s}),
               tabla(u"t2"_s, {u"c"_s}),
               nodo(u"g"_s, u"agrupar"_s),
               nodo(u"b1"_s, u"barras"_s),
               nodo(u"b2"_s, u"barras"_s),
               nodo(u"kb"_s, u"kanban"_s),
               nodo(u"p1"_s, u"proceso"_s),
               nodo(u"i1"_s, u"inventario"_s),
               nodo(u"p2"_s, u"proceso"_s),
               nodo(u"cli"_s, u"cliente"_s),
               nodo(u"ctl"_s, u"control_produccion"_s),
               nodo(u"x"_s, u"desconocido"_s)};
    // Later rows depend on these cables. Column a of t1 already feeds b1.x and b2.y, so a column
    // from t2 can clash with it. The flow runs p1, i1, p2, cli, and the step from cli to ctl is an
    // info cable, not a flow one.
    d.cables = {{u"t1"_s, u"tabla"_s, u"g"_s, u"tabla"_s},
                {u"t1"_s, u"col:a"_s, u"b1"_s, u"x"_s},
                {u"t1"_s, u"col:a"_s, u"b2"_s, u"y"_s},
                {u"p1"_s, u"flujo"_s, u"i1"_s, u"flujo"_s},
                {u"i1"_s, u"flujo"_s, u"p2"_s, u"flujo"_s},
                {u"p2"_s, u"flujo"_s, u"cli"_s, u"flujo"_s},
                {u"cli"_s, u"info"_s, u"ctl"_s, u"info"_s}};
    return d;
}

// Keeps the order of the list, so comparing the result checks the order of the nodes as well as
// their presence.
QStringList ids(const QList<Nodo> &nodos)
{
    QStringList r;
    for (const Nodo &n : nodos)
        r.append(n.id);
    return r;
}

// Writes a cable as source.pin>target.pin, for example t1.col:a>b.x, so that a failed comparison
// can be read directly.
QStringList textos(const QList<Cable> &cables)
{
    QStringList r;
    for (const Cable &c : cables)
        r.append(c.de + u'.' + c.pinDe + u">"_s + c.a + u'.' + c.pinA);
    return r;
}

} // namespace

class PruebaReglas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marcoDe_data()
    {
        QTest::addColumn<QList<QRectF>>("marcos");
        QTest::addColumn<QRectF>("grafica");
        // Index of the frame that holds the chart, -1 for none.
        QTest::addColumn<int>("esperado");
        // True when the chart overlaps some frame but no frame holds it whole. A chart clear of
        // all frames is not half inside, so it expects -1 together with false.
        QTest::addColumn<bool>("aMedias");

        const QRectF pagina(0, 0, 500, 400);
        // Edges count as inside: a chart with exactly the frame's rectangle belongs to it, while
        // one pixel more on a side, as in the next two rows, is enough to lose it.
        QTest::addRow("igual al marco") << QList<QRectF>{pagina} << pagina << 0 << false;
        QTest::addRow("un píxel más ancha") << QList<QRectF>{pagina} << QRectF(0, 0, 501, 400) << -1 << true;
        QTest::addRow("un píxel fuera por arriba") << QList<QRectF>{pagina} << QRectF(0, -1, 100, 100) << -1 << true;
        // Both frames hold the chart. The second covers 600 x 400 = 240000 against 2073600 for the
        // first, so index 1 wins. The next row swaps the frames to show that area decides and not
        // position in the list.
        QTest::addRow("anidados: el menor") << QList<QRectF>{{0, 0, 1920, 1080}, {100, 100, 600, 400}}
                                           << QRectF(150, 150, 200, 100) << 1 << false;
        QTest::addRow("anidados, el menor primero") << QList<QRectF>{{100, 100, 600, 400}, {0, 0, 1920, 1080}}
                                                   << QRectF(150, 150, 200, 100) << 0 << false;
        // Both areas are 240000 and both frames hold the 300 x 300 chart, so the tie goes to the
        // frame that comes first in the document.
        QTest::addRow("áreas iguales: el primero") << QList<QRectF>{{0, 0, 600, 400}, {0, 0, 400, 600}}
                                                  << QRectF(0, 0, 300, 300) << 0 << false;
        // The chart starts at x = 500, exactly where the frame ends. A shared edge without common
        // area does not count as overlap.
        QTest::addRow("toca por fuera") << QList<QRectF>{pagina} << QRectF(500, 0, 100, 100) << -1 << false;
        QTest::addRow("lejos de todo") << QList<QRectF>{pagina} << QRectF(2000, 2000, 10, 10) << -1 << false;
        // Sticking out of the small frame does not matter when the big one
        // holds it whole.
        QTest::addRow("sale del menor, dentro del mayor") << QList<QRectF>{{0, 0, 1920, 1080}, {100, 100, 200, 200}}
                                                          << QRectF(150, 150, 200, 100) << 0 << false;
        QTest::addRow("sin marcos") << QList<QRectF>{} << pagina << -1 << false;
    }

    void marcoDe()
    {
        QFETCH(QList<QRectF>, marcos);
        QFETCH(QRectF, grafica);
        QFETCH(int, esperado);
        QFETCH(bool, aMedias);

        Documento d;
        // Frame ids are built from the index, m0, m1 and so on, so the expected index can be
        // turned back into an id below.
        for (qsizetype i = 0; i < marcos.size(); ++i)
            d.nodos.append(nodo(u"m%1"_s.arg(i), u"marco"_s, marcos.at(i)));
        // A table block inside every frame is never on a page: it draws nothing.
        d.nodos.append(nodo(u"t"_s, u"tabla"_s, grafica));
        d.nodos.append(nodo(u"g"_s, u"barras"_s, grafica));

        // The result is a pointer that is null when no frame holds the chart. Mapping null to an
        // empty string lets both outcomes go through one comparison.
        const Nodo *marco = d.marcoDe(*d.nodo(u"g"_s));
        QCOMPARE(marco ? marco->id : QString(), esperado < 0 ? QString() : u"m%1"_s.arg(esperado));
        // Asks the same question from the side of the frame. Just the expected frame may list the
        // chart, so with nested frames the outer one stays empty; with -1 no index matches and all
        // lists must be empty.
        for (qsizetype i = 0; i < marcos.size(); ++i) {
            const QStringList pagina = tablero::nodosEnMarco(d, u"m%1"_s.arg(i));
            QCOMPARE(pagina, i == esperado ? QStringList{u"g"_s} : QStringList{});
        }
        // The table t has the same rectangle as the chart, so expecting g alone also shows that
        // tables are not reported as half inside.
        QCOMPARE(tablero::graficasAMedias(d), aMedias ? QStringList{u"g"_s} : QStringList{});
    }

    void nodosEnMarco()
    {
        Documento d;
        d.nodos = {nodo(u"b"_s, u"tarjeta"_s, {10, 10, 100, 100}), nodo(u"m"_s, u"marco"_s, {0, 0, 1920, 1080}),
                   nodo(u"a"_s, u"barras"_s, {200, 10, 100, 100}), nodo(u"k"_s, u"kanban"_s, {400, 10, 100, 100}),
                   nodo(u"u"_s, u"desconocido"_s, {600, 10, 100, 100})};
        // All the blocks lie within the frame, yet the kanban and the unknown type are left out,
        // and so is the frame itself. The result follows document order: b before a, although the
        // frame stands between them.
        QCOMPARE(tablero::nodosEnMarco(d, u"m"_s), (QStringList{u"b"_s, u"a"_s}));
        // An id that belongs to a chart, an id that does not exist and an id in the wrong case all
        // give an empty list instead of an error.
        QCOMPARE(tablero::nodosEnMarco(d, u"a"_s), QStringList());
        QCOMPARE(tablero::nodosEnMarco(d, u"nadie"_s), QStringList());
        QCOMPARE(tablero::nodosEnMarco(d, u"M"_s), QStringList());
    }

    // Compatibility has a direction, with the output type first. A column or a value may enter a
    // number input, but a number may not enter a value input, so swapping the arguments can change
    // the answer.
    void tiposCompatibles_data()
    {
        QTest::addColumn<QString>("salida");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<bool>("compatibles");
        QTest::addRow("tabla") << u"tabla"_s << u"tabla"_s << true;
        QTest::addRow("flujo") << u"flujo"_s << u"flujo"_s << true;
        QTest::addRow("columna a número") << u"columna"_s << u"numero"_s << true;
        QTest::addRow("valor a número") << u"valor"_s << u"numero"_s << true;
        QTest::addRow("número a valor") << u"numero"_s << u"valor"_s << false;
        QTest::addRow("columna a tabla") << u"columna"_s << u"tabla"_s << false;
        QTest::addRow("tabla a columna") << u"tabla"_s << u"columna"_s << false;
        QTest::addRow("valor a columna") << u"valor"_s << u"columna"_s << false;
        QTest::addRow("flujo a info") << u"flujo"_s << u"info"_s << false;
        QTest::addRow("mayúsculas") << u"Tabla"_s << u"tabla"_s << false;
    }

    void tiposCompatibles()
    {
        QFETCH(QString, salida);
        QFETCH(QString, entrada);
        QFETCH(bool, compatibles);
        QCOMPARE(tablero::tiposCompatibles(salida, entrada), compatibles);
    }

    // The salida flag chooses whether the name is looked up among outputs or inputs. An empty type
    // is the answer for an unknown node, pin or block type.
    void tipoDePin_data()
    {
        QTest::addColumn<QString>("nodo");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("salida");
        QTest::addColumn<QString>("tipo");
        QTest::addRow("columna del esquema") << u"t1"_s << u"col:b"_s << true << u"columna"_s;
        // Column c exists in t2 but not in t1, so the lookup has to use the schema of the node
        // asked about.
        QTest::addRow("columna que no declara") << u"t1"_s << u"col:c"_s << true << QString();
        QTest::addRow("tabla") << u"t1"_s << u"tabla"_s << true << u"tabla"_s;
        QTest::addRow("entrada de barras") << u"b1"_s << u"y"_s << false << u"columna"_s;
        QTest::addRow("la entrada no es salida") << u"b1"_s << u"y"_s << true << QString();
        QTest::addRow("info del proceso") << u"p1"_s << u"info"_s << false << u"info"_s;
        QTest::addRow("nodo desconocido") << u"nadie"_s << u"tabla"_s << true << QString();
        QTest::addRow("tipo desconocido") << u"x"_s << u"tabla"_s << false << QString();
    }

    void tipoDePin()
    {
        QFETCH(QString, nodo);
        QFETCH(QString, pin);
        QFETCH(bool, salida);
        QFETCH(QString, tipo);
        QCOMPARE(tablero::tipoDePin(conexiones(), nodo, pin, salida), tipo);
    }

    // The matrix the editor offers: each proposed cable against the fixture.
    void revisarConexion_data()
    {
        // An empty message means the cable is accepted; otherwise the message is the reason shown
        // for refusing it.
        QTest::addColumn<Cable>("cable");
        QTest::addColumn<QString>("mensaje");
        QTest::addRow("tabla a tabla") << Cable{u"t2"_s, u"tabla"_s, u"g"_s, u"tabla"_s} << QString();
        QTest::addRow("columna a tabla") << Cable{u"t2"_s, u"col:c"_s, u"g"_s, u"tabla"_s} << kTipo;
        QTest::addRow("columna a número") << Cable{u"t1"_s, u"col:a"_s, u"kb"_s, u"demanda"_s} << QString();
        QTest::addRow("valor a número") << Cable{u"kb"_s, u"maximo"_s, u"i1"_s, u"maximo"_s} << QString();
        QTest::addRow("tabla a número") << Cable{u"t1"_s, u"tabla"_s, u"kb"_s, u"demanda"_s} << kTipo;
        QTest::addRow("columna que no existe") << Cable{u"t1"_s, u"col:zz"_s, u"kb"_s, u"demanda"_s} << kTipo;
        QTest::addRow("entrada que no existe") << Cable{u"t1"_s, u"tabla"_s, u"g"_s, u"nada"_s} << kTipo;
        QTest::addRow("desde un tipo desconocido") << Cable{u"x"_s, u"tabla"_s, u"g"_s, u"tabla"_s} << kTipo;
        QTest::addRow("hacia un tipo desconocido") << Cable{u"t1"_s, u"tabla"_s, u"x"_s, u"tabla"_s} << kTipo;
        QTest::addRow("hacia un nodo que no existe") << Cable{u"t1"_s, u"tabla"_s, u"nadie"_s, u"tabla"_s} << kTipo;
        // A node counts as reaching itself, so a cable from its output to its own input is already
        // a circle.
        QTest::addRow("a sí mismo") << Cable{u"p1"_s, u"flujo"_s, u"p1"_s, u"flujo"_s} << kCirculo;
        // The fixture already leads from p1 through i1 to p2, so a flow cable from p2 back to p1
        // would close the loop.
        QTest::addRow("cierra la línea") << Cable{u"p2"_s, u"flujo"_s, u"p1"_s, u"flujo"_s} << kCirculo;
        // p2 → cli → ctl, but the last step enters an "info" pin.
        QTest::addRow("por info no hay círculo") << Cable{u"ctl"_s, u"infoManual"_s, u"p2"_s, u"info"_s} << QString();
        // Input b1.x is fed by t1, so a column of t2 on b1.y would mix two tables in one chart.
        // The next row takes column b of t1 instead and passes.
        QTest::addRow("columnas de bloques distintos") << Cable{u"t2"_s, u"col:c"_s, u"b1"_s, u"y"_s} << kCombinar;
        QTest::addRow("columnas del mismo bloque") << Cable{u"t1"_s, u"col:b"_s, u"b1"_s, u"y"_s} << QString();
        // The caller replaces the cable already on a single input.
        QTest::addRow("la misma entrada sencilla") << Cable{u"t2"_s, u"col:c"_s, u"b1"_s, u"x"_s} << QString();
        // Input b2.y accepts several cables, so the one from t1 stays in place and the new column
        // from t2 would sit beside it. That is why this fails while the same move on b1.x passes.
        QTest::addRow("la misma entrada de varias") << Cable{u"t2"_s, u"col:c"_s, u"b2"_s, u"y"_s} << kCombinar;
        // This cable runs backwards along the line and its pin types do not match either. The type
        // message must win, which fixes the order of the checks.
        QTest::addRow("el tipo se revisa antes que el círculo")
            << Cable{u"p2"_s, u"flujo"_s, u"p1"_s, u"datos"_s} << kTipo;
    }

    void revisarConexion()
    {
        QFETCH(Cable, cable);
        QFETCH(QString, mensaje);
        const Documento d = conexiones();
        QCOMPARE(tablero::revisarConexion(d, cable), mensaje);
        // Checking a proposal must not add it: the document still has to equal a freshly built
        // fixture.
        QCOMPARE(d, conexiones());
    }

    // The walk follows cables from source to target, so cli does not lead back to p1. It stops at
    // the info cable, which is why p1 reaches cli but not ctl.
    void hayCamino()
    {
        const Documento d = conexiones();
        QVERIFY(d.hayCamino(u"p1"_s, u"p1"_s));
        QVERIFY(d.hayCamino(u"p1"_s, u"cli"_s));
        QVERIFY(!d.hayCamino(u"p1"_s, u"ctl"_s));
        QVERIFY(!d.hayCamino(u"cli"_s, u"p1"_s));
        QVERIFY(!d.hayCamino(u"nadie"_s, u"p1"_s));
    }

    void publicableRechaza_data()
    {
        QTest::addColumn<QList<Nodo>>("nodos");
        QTest::addColumn<QString>("mensaje");
        QTest::addRow("sin marco") << QList<Nodo>{nodo(u"b"_s, u"barras"_s, {0, 0, 100, 100})} << kFaltaMarco;
        QTest::addRow("documento vacío") << QList<Nodo>{} << kFaltaMarco;
        // A frame alone is not enough. Without a chart inside there is no page, so the message is
        // the same as with no frame at all.
        QTest::addRow("solo un marco") << QList<Nodo>{nodo(u"m"_s, u"marco"_s, {0, 0, 1920, 1080})} << kFaltaMarco;
        QTest::addRow("un marco sin gráficas y una fuera")
            << QList<Nodo>{nodo(u"m"_s, u"marco"_s, {0, 0, 1920, 1080}), nodo(u"b"_s, u"barras"_s, {3000, 0, 10, 10})}
            << kFaltaMarco;
        // The bar chart spans x from 1900 to 2000 and crosses the frame's edge at 1920. The card
        // that fits whole does not save the document; one chart half inside is enough to refuse
        // it.
        QTest::addRow("gráfica a medias")
            << QList<Nodo>{nodo(u"m"_s, u"marco"_s, {0, 0, 1920, 1080}), nodo(u"a"_s, u"tarjeta"_s, {0, 0, 10, 10}),
                           nodo(u"b"_s, u"barras"_s, {1900, 0, 100, 100})}
            << kAMedias;
    }

    void publicableRechaza()
    {
        QFETCH(QList<Nodo>, nodos);
        QFETCH(QString, mensaje);
        Documento d;
        d.nodos = nodos;
        // Starts with another text so that the comparison proves the message is replaced, not
        // appended to or left alone.
        QString error = u"previo"_s;
        QVERIFY(!tablero::documentoPublicable(d, &error));
        QCOMPARE(error, mensaje);
        // The error pointer is optional; a caller that just wants the verdict may pass null.
        QVERIFY(!tablero::documentoPublicable(d, nullptr));
    }

    // Follows what a published copy contains. It starts from the charts inside a frame, adds
    // whatever feeds them, and goes downstream through flow and info cables but not through data
    // cables.
    void publicableCierre()
    {
        Documento d;
        d.formato = 1;
        // Bars b and process p lie inside frame m and are the starting points. The frame vacio
        // holds no chart and is left out, and fuera is outside with no link to the page, so t4,
        // which feeds just that card, goes too.
        d.nodos = {nodo(u"m"_s, u"marco"_s, {0, 0, 1920, 1080}),
                   nodo(u"vacio"_s, u"marco"_s, {3000, 0, 500, 500}),
                   tabla(u"t1"_s, {u"a"_s}),
                   tabla(u"t2"_s, {u"z"_s}),
                   tabla(u"t3"_s, {u"z"_s}),
                   nodo(u"c"_s, u"combinar"_s),
                   nodo(u"b"_s, u"barras"_s, {20, 20, 520, 360}),
                   nodo(u"g"_s, u"agrupar"_s),
                   nodo(u"p"_s, u"proceso"_s, {600, 290, 280, 500}),
                   nodo(u"i"_s, u"inventario"_s, {5000, 0, 180, 240}),
                   nodo(u"kb"_s, u"kanban"_s),
                   nodo(u"cli"_s, u"cliente"_s, {6000, 0, 200, 220}),
                   nodo(u"ctl"_s, u"control_produccion"_s, {7000, 0, 220, 140}),
                   nodo(u"fuera"_s, u"tarjeta"_s, {9000, 0, 100, 100}),
                   tabla(u"t4"_s, {u"q"_s})};
        // The last cable names a source that is not in the document; it must be dropped without
        // making the publication fail.
        d.cables = {{u"t1"_s, u"col:a"_s, u"b"_s, u"x"_s},
                    {u"t3"_s, u"tabla"_s, u"c"_s, u"tablas"_s},
                    {u"c"_s, u"col:z"_s, u"b"_s, u"y"_s},
                    // Downstream through a data pin: not published.
                    {u"t1"_s, u"tabla"_s, u"g"_s, u"tabla"_s},
                    {u"t2"_s, u"tabla"_s, u"g"_s, u"tabla"_s},
                    // Downstream through flow and information: published,
                    // with what feeds them.
                    {u"p"_s, u"flujo"_s, u"i"_s, u"flujo"_s},
                    {u"kb"_s, u"maximo"_s, u"i"_s, u"maximo"_s},
                    {u"i"_s, u"flujo"_s, u"cli"_s, u"flujo"_s},
                    {u"cli"_s, u"info"_s, u"ctl"_s, u"info"_s},
                    {u"t4"_s, u"col:q"_s, u"fuera"_s, u"x"_s},
                    {u"nadie"_s, u"tabla"_s, u"b"_s, u"y"_s}};

        QString error;
        const std::optional<Documento> copia = tablero::documentoPublicable(d, &error);
        QVERIFY2(copia, qPrintable(error));
        QCOMPARE(copia->formato, 1);
        // Expected in document order, not in the order the walk finds them: i comes before kb
        // although kb feeds it.
        QCOMPARE(ids(copia->nodos),
                 (QStringList{u"m"_s, u"t1"_s, u"t3"_s, u"c"_s, u"b"_s, u"p"_s, u"i"_s, u"kb"_s, u"cli"_s, u"ctl"_s}));
        // A cable survives when both its ends are copied. Table t1 is published, but its cable to
        // g is not, because g stays behind.
        QCOMPARE(textos(copia->cables), (QStringList{u"t1.col:a>b.x"_s, u"t3.tabla>c.tablas"_s, u"c.col:z>b.y"_s,
                                                     u"p.flujo>i.flujo"_s, u"kb.maximo>i.maximo"_s,
                                                     u"i.flujo>cli.flujo"_s, u"cli.info>ctl.info"_s}));
        // Nodes are copied whole.
        QCOMPARE(*copia->nodo(u"t1"_s), *d.nodo(u"t1"_s));
    }

    // One takes the singular, both in the noun and in the verb; zero takes the plural like two.
    void textoSinPareja_data()
    {
        QTest::addColumn<int>("cuantos");
        QTest::addColumn<QString>("texto");
        QTest::addRow("uno") << 1 << u"1 renglón no tiene pareja en el catálogo."_s;
        QTest::addRow("dos") << 2 << u"2 renglones no tienen pareja en el catálogo."_s;
        QTest::addRow("cero") << 0 << u"0 renglones no tienen pareja en el catálogo."_s;
    }

    void textoSinPareja()
    {
        QFETCH(int, cuantos);
        QFETCH(QString, texto);
        QCOMPARE(tablero::textoSinPareja(cuantos), texto);
    }
};

// Runs the tests without creating an application object, so nothing here may rely on an event
// loop. The moc include that follows is needed because the Q_OBJECT class is defined in this
// source file.
QTEST_APPLESS_MAIN(PruebaReglas)
#include "PruebaReglas.moc"
