/*
 * Checks the dashboard document that documentoVsm builds from a choice of stations, catalogues and
 * demand columns. Helpers fill an OpcionesVsm, the tests build a Documento from it and compare its
 * nodes, positions, schemas and cables, mostly as lists of ids and texts where order counts. The
 * sizes come from metricasVsm, which is tested first on its own and then against the finished
 * layout. The largest test also passes the document through the connection rules, evaluation,
 * publishing and a write and read back. The last tests cover the column names proposed for a
 * table.
 */
#include "dashboards/asistenteVsm.h"
#include "dashboards/documentoJson.h"
#include "dashboards/evaluar.h"
#include "dashboards/reglas.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>
#include <QTest>

using namespace Qt::StringLiterals;

using tablero::Cable;
using tablero::Columna;
using tablero::Documento;
using tablero::EstacionVsm;
using tablero::Nodo;
using tablero::OpcionesVsm;
using tablero::TipoColumna;

// partesOpcionales_data keeps whole option sets in a test column, which goes through Qt's
// meta-type system.
Q_DECLARE_METATYPE(tablero::OpcionesVsm)

namespace {

// A station with every column chosen, so a test can take one away by clearing it. The number only
// goes into the table name and the title: station 1 is "practica.maquina_1" and "Máquina 1".
EstacionVsm estacion(int i)
{
    EstacionVsm e;
    e.tabla = u"practica.maquina_%1"_s.arg(i);
    e.titulo = u"Máquina %1"_s.arg(i);
    e.colBuenas = u"piezas_buenas"_s;
    e.colMalas = u"piezas_malas"_s;
    e.colEstado = u"estado_plc"_s;
    e.colTs = u"ts"_s;
    e.colEstacion = u"estacion_id"_s;
    return e;
}

// Stations are numbered from 1, like the node ids p1, t1 and i1 the tests look for. No catalogue
// or demand column is set, and clasico keeps its default, with which the symbols are drawn.
OpcionesVsm opciones(int estaciones)
{
    OpcionesVsm o;
    o.nombre = u"Línea 1"_s;
    for (int i = 1; i <= estaciones; ++i)
        o.estaciones.append(estacion(i));
    return o;
}

// Every part chosen: catalogues, demand and the classic symbols.
OpcionesVsm completas(int estaciones)
{
    OpcionesVsm o = opciones(estaciones);
    o.catalogoEstados = u"practica.estados"_s;
    o.catalogoMaquinas = u"practica.maquinas"_s;
    o.catalogoDemanda = u"practica.demanda"_s;
    o.colDemanda = u"demanda"_s;
    o.colReposicion = u"reposicion"_s;
    o.colMargen = u"margen"_s;
    o.colContenedor = u"contenedor"_s;
    o.colInicial = u"inicial"_s;
    return o;
}

QStringList ids(const Documento &d)
{
    QStringList r;
    for (const Nodo &n : d.nodos)
        r.append(n.id);
    return r;
}

// Writes each cable as "node.pin>node.pin", such as "t1.tabla>p1.datos", so one list comparison
// checks both ends and the order of the cables.
QStringList textos(const Documento &d)
{
    QStringList r;
    for (const Cable &c : d.cables)
        r.append(c.de + u'.' + c.pinDe + u">"_s + c.a + u'.' + c.pinA);
    return r;
}

// Builds the expected schema in the given order; JSON arrays compare in order, so the order of the
// columns is tested too.
QJsonArray esquema(const QList<std::pair<QString, QString>> &columnas)
{
    QJsonArray a;
    for (const auto &[nombre, tipo] : columnas)
        a.append(QJsonObject{{u"nombre"_s, nombre}, {u"tipo"_s, tipo}});
    return a;
}

} // namespace

// Node lookups return a pointer into the document, or null for an id it doesn't have, and the
// tests use both answers. The pointers are only good while that document lives unchanged, which is
// why the documents are held as const locals.
class PruebaAsistenteVsm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The margin is half of what the line leaves free on the page. For three stations the line
    // takes (2 * 60 + 140) * 2 + 280 * 3 = 1360, and (1920 - 1360) / 2 = 280. More stations first
    // close the gaps and then narrow the boxes. Six and twelve share the same widths, so for
    // twelve the page itself grows: 122 * 11 + 208 * 12 = 3838, plus 30 on each side, is 3898.
    void metricas_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("marco");
        QTest::addColumn<double>("margen");
        QTest::addColumn<double>("proceso");
        QTest::addColumn<double>("inventario");
        QTest::addColumn<double>("separacion");
        QTest::addRow("ninguna cuenta como una") << 0 << 1920.0 << 820.0 << 280.0 << 140.0 << 6.0;
        QTest::addRow("una") << 1 << 1920.0 << 820.0 << 280.0 << 140.0 << 6.0;
        QTest::addRow("tres") << 3 << 1920.0 << 280.0 << 280.0 << 140.0 << 60.0;
        QTest::addRow("cinco") << 5 << 1920.0 << 33.0 << 258.0 << 129.0 << 6.0;
        QTest::addRow("seis, la línea de práctica") << 6 << 1920.0 << 31.0 << 208.0 << 110.0 << 6.0;
        QTest::addRow("doce ensanchan la página") << 12 << 3898.0 << 30.0 << 208.0 << 110.0 << 6.0;
    }

    void metricas()
    {
        QFETCH(int, n);
        QFETCH(double, marco);
        QFETCH(double, margen);
        QFETCH(double, proceso);
        QFETCH(double, inventario);
        QFETCH(double, separacion);
        const tablero::MetricasVsm m = tablero::metricasVsm(n);
        QCOMPARE(m.anchoMarco, marco);
        QCOMPARE(m.margen, margen);
        QCOMPARE(m.anchoProceso, proceso);
        QCOMPARE(m.anchoInventario, inventario);
        QCOMPARE(m.separacion, separacion);

        // The document lays the line out with them: the last process ends
        // one margin short of where the content would be centred.
        const Documento d = tablero::documentoVsm(opciones(n));
        QCOMPARE(d.nodos.first().w, marco);
        // Without stations the document has no process to measure; only the page width can be
        // checked.
        if (n == 0)
            return;
        const Nodo *ultimo = d.nodo(u"p%1"_s.arg(n));
        QVERIFY(ultimo);
        // The line is n processes with n - 1 inventories between them, each with a gap on both
        // sides. For six stations that is 122 * 5 + 208 * 6 = 1858.
        const double contenido = (2 * separacion + inventario) * (n - 1) + proceso * n;
        QCOMPARE(ultimo->x + ultimo->w, margen + contenido);
        // At least 30 must stay free at both ends of the page. Five stations come close: they
        // start at 33 and end at 33 + 1854 = 1887, with 1890 as the limit.
        QVERIFY(d.nodo(u"p1"_s)->x >= 30);
        QVERIFY(ultimo->x + ultimo->w <= marco - 30);
    }

    // The classic symbols take the top of the page and push the line down from 60 to 290.
    void seisEstaciones_data()
    {
        QTest::addColumn<bool>("clasico");
        QTest::addColumn<double>("y");
        QTest::addRow("clásico") << true << 290.0;
        QTest::addRow("sin símbolos") << false << 60.0;
    }

    void seisEstaciones()
    {
        QFETCH(bool, clasico);
        QFETCH(double, y);
        OpcionesVsm o = opciones(6);
        o.clasico = clasico;
        const Documento d = tablero::documentoVsm(o);
        const Nodo *marco = d.nodo(u"marco"_s);
        QCOMPARE(marco->w, 1920.0);
        QCOMPARE(marco->h, 1080.0);
        QCOMPARE(marco->titulo, u"Línea 1"_s);
        // Each station starts 208 + 6 + 110 + 6 = 330 after the one before it: p1 at 31, p2 at
        // 361, p6 at 31 + 5 * 330 = 1681. An inventory starts 214 after its process, so i1 is at
        // 245.
        const QList<std::pair<QString, double>> xs{{u"p1"_s, 31},  {u"i1"_s, 245}, {u"p2"_s, 361},
                                                   {u"i2"_s, 575}, {u"p3"_s, 691}, {u"p6"_s, 1681}};
        for (const auto &[id, x] : xs) {
            QCOMPARE(d.nodo(id)->x, x);
            QCOMPARE(d.nodo(id)->y, y);
        }
        // 1681 + 208 = 1889 leaves 31 on the right, the same as on the left.
        QCOMPARE(d.nodo(u"p6"_s)->x + d.nodo(u"p6"_s)->w, 1889.0);
        QCOMPARE(d.nodo(u"i5"_s)->w, 110.0);
        QCOMPARE(d.nodo(u"i5"_s)->h, 500.0);
        QCOMPARE(d.nodo(u"i5"_s)->titulo, u"Inventario 5"_s);
        // Inventories stand only between two processes, so the last station has none after it.
        QVERIFY(!d.nodo(u"i6"_s));
        // Processes and inventories alternate in document order.
        QCOMPARE(ids(d).mid(0, 12), (QStringList{u"marco"_s, u"p1"_s, u"i1"_s, u"p2"_s, u"i2"_s, u"p3"_s, u"i3"_s,
                                                 u"p4"_s, u"i4"_s, u"p5"_s, u"i5"_s, u"p6"_s}));
        for (const QString &simbolo : {u"prov"_s, u"ctl"_s, u"cli"_s, u"lt"_s})
            QCOMPARE(bool(d.nodo(simbolo)), clasico);
        // The information arrows belong to the symbols: without them no cable may enter an "info"
        // pin or leave "infoManual".
        bool hayInfo = false;
        for (const Cable &c : d.cables)
            hayInfo = hayInfo || c.pinA == u"info"_s || c.pinDe == u"infoManual"_s;
        QCOMPARE(hayInfo, clasico);
        // Every process sits on the page.
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(d.marcoDe(*d.nodo(u"p%1"_s.arg(i))), marco);
    }

    // A single station is both first and last, so p1 takes the flow from prov and passes it
    // straight to cli and lt. There is no inventory; kb is still built for the demand but has no
    // "maximo" cable, as there is nothing to connect it to.
    void unaEstacion()
    {
        const Documento d = tablero::documentoVsm(completas(1));
        const Nodo *p1 = d.nodo(u"p1"_s);
        QCOMPARE(p1->x, 820.0);
        QCOMPARE(p1->w, 280.0);
        QCOMPARE(p1->h, 500.0);
        QCOMPARE(p1->titulo, u"Máquina 1"_s);
        // The process keeps only the column choices; the table name goes to its table node t1.
        QCOMPARE(p1->params,
                 (QJsonObject{{u"colTs"_s, u"ts"_s},
                              {u"colBuenas"_s, u"piezas_buenas"_s},
                              {u"colMalas"_s, u"piezas_malas"_s},
                              {u"colEstado"_s, u"estado_plc"_s},
                              {u"colEstacion"_s, u"estacion_id"_s}}));
        QVERIFY(!d.nodo(u"i1"_s));
        QCOMPARE(ids(d), (QStringList{u"marco"_s, u"p1"_s, u"t1"_s, u"tEstado"_s, u"tMaquina"_s, u"tDemanda"_s,
                                      u"kb"_s, u"prov"_s, u"ctl"_s, u"cli"_s, u"lt"_s}));
        QCOMPARE(textos(d), (QStringList{u"t1.tabla>p1.datos"_s,
                                         u"tEstado.tabla>p1.estados"_s,
                                         u"tMaquina.tabla>p1.maquinas"_s,
                                         u"tDemanda.col:demanda>kb.demanda"_s,
                                         u"tDemanda.col:reposicion>kb.reposicion"_s,
                                         u"tDemanda.col:margen>kb.margen"_s,
                                         u"tDemanda.col:contenedor>kb.contenedor"_s,
                                         u"prov.flujo>p1.flujo"_s,
                                         u"p1.flujo>cli.flujo"_s,
                                         u"p1.flujo>lt.flujo"_s,
                                         u"cli.info>ctl.info"_s,
                                         u"ctl.info>prov.info"_s,
                                         u"ctl.infoManual>p1.info"_s,
                                         u"tDemanda.col:demanda>cli.demanda"_s,
                                         u"tDemanda.col:demanda>lt.demanda"_s}));
    }

    // Three stations with everything: the whole document, node by node.
    void tresEstacionesCompletas()
    {
        OpcionesVsm o = completas(3);
        // Station 2 loses its title and must show its table name instead. Station 3 loses its
        // state and station columns, so it gets no cable from either catalogue, while the
        // catalogue nodes stay for the other two stations.
        o.estaciones[1].titulo.clear();
        o.estaciones[2].colEstado.clear();
        o.estaciones[2].colEstacion.clear();
        const Documento d = tablero::documentoVsm(o);

        QCOMPARE(ids(d), (QStringList{u"marco"_s, u"p1"_s, u"i1"_s, u"p2"_s, u"i2"_s, u"p3"_s, u"t1"_s, u"t2"_s,
                                      u"t3"_s, u"tEstado"_s, u"tMaquina"_s, u"tDemanda"_s, u"kb"_s, u"prov"_s,
                                      u"ctl"_s, u"cli"_s, u"lt"_s}));
        QCOMPARE(d.nodo(u"p2"_s)->titulo, u"practica.maquina_2"_s);
        QCOMPARE(d.nodo(u"t2"_s)->titulo, u"practica.maquina_2"_s);
        // With three stations the gaps are 60 wide: 280 + 280 + 60 = 620 for i1, and 620 + 140 +
        // 60 = 820 for p2.
        QCOMPARE(d.nodo(u"p1"_s)->x, 280.0);
        QCOMPARE(d.nodo(u"i1"_s)->x, 620.0);
        QCOMPARE(d.nodo(u"p2"_s)->x, 820.0);
        // The inventory before station 3 has no initial stock: station 3 has
        // no station column.
        QCOMPARE(d.nodo(u"i1"_s)->params, (QJsonObject{{u"columnaInicial"_s, u"inicial"_s}}));
        QCOMPARE(d.nodo(u"i2"_s)->params, QJsonObject());

        // The table column: each node below the last, 40 apart, at its
        // natural height (a title, a row per pin on the busier side).
        const QList<std::pair<QString, double>> ys{{u"t1"_s, 0},          {u"t2"_s, 256},
                                                   {u"t3"_s, 512},        {u"tEstado"_s, 712},
                                                   {u"tMaquina"_s, 912},  {u"tDemanda"_s, 1084},
                                                   {u"kb"_s, 1312}};
        // The steps fit a height of 48 plus 28 per pin. t1 has the table pin and five columns, 48
        // + 6 * 28 = 216, so t2 starts at 216 + 40 = 256. t3 has only three columns, 48 + 4 * 28 =
        // 160, so tEstado starts at 512 + 160 + 40 = 712.
        for (const auto &[id, y] : ys) {
            const Nodo *n = d.nodo(id);
            QCOMPARE(n->x, -320.0);
            QCOMPARE(n->y, y);
            QCOMPARE(n->w, 240.0);
            // The stored height stays 0 even though the spacing counts the natural height, so a
            // change to how a node is measured can make the nodes overlap or drift apart.
            QCOMPARE(n->h, 0.0);
        }
        QCOMPARE(d.nodo(u"t1"_s)->params, (QJsonObject{{u"tabla"_s, u"practica.maquina_1"_s}, {u"periodo"_s, u"todo"_s}}));
        // The options hold no column list for this table, so the schema comes from the chosen
        // columns, with types given by their role: ts is a date, the counts and the state are
        // numbers.
        QCOMPARE(d.nodo(u"t1"_s)->esquema, esquema({{u"estacion_id"_s, u"texto"_s},
                                                    {u"ts"_s, u"fecha"_s},
                                                    {u"piezas_buenas"_s, u"numero"_s},
                                                    {u"piezas_malas"_s, u"numero"_s},
                                                    {u"estado_plc"_s, u"numero"_s}}));
        QCOMPARE(d.nodo(u"tEstado"_s)->esquema,
                 esquema({{u"codigo"_s, u"numero"_s}, {u"nombre"_s, u"texto"_s}, {u"clase"_s, u"texto"_s}}));
        // The chosen initial stock column joins the station column here; i1 names that same column
        // in its parameters.
        QCOMPARE(d.nodo(u"tMaquina"_s)->esquema, esquema({{u"estacion_id"_s, u"texto"_s}, {u"inicial"_s, u"numero"_s}}));
        QCOMPARE(d.nodo(u"tDemanda"_s)->titulo, u"Demanda"_s);
        QCOMPARE(d.nodo(u"kb"_s)->params, (QJsonObject{{u"reducir"_s, u"ultimo"_s}}));
        // Only table nodes carry a schema; the kanban and the processes must leave theirs empty.
        QVERIFY(d.nodo(u"kb"_s)->esquema.isEmpty());
        QVERIFY(d.nodo(u"p1"_s)->esquema.isEmpty());

        // The symbols have fixed places on the 1920 page: ctl is centred, (1920 - 300) / 2 = 810,
        // while prov and cli keep 40 from the edges. The line starts at 290 and is 500 high, so it
        // ends at 790, and lt at 840 lies clear below it.
        const Nodo *ctl = d.nodo(u"ctl"_s);
        QCOMPARE(QRectF(ctl->x, ctl->y, ctl->w, ctl->h), QRectF(810, 50, 300, 150));
        const Nodo *cli = d.nodo(u"cli"_s);
        QCOMPARE(QRectF(cli->x, cli->y, cli->w, cli->h), QRectF(1600, 24, 280, 210));
        const Nodo *lt = d.nodo(u"lt"_s);
        QCOMPARE(QRectF(lt->x, lt->y, lt->w, lt->h), QRectF(40, 840, 1840, 210));
        const Nodo *prov = d.nodo(u"prov"_s);
        QCOMPARE(QRectF(prov->x, prov->y, prov->w, prov->h), QRectF(40, 24, 280, 210));

        // Cables come in a fixed order: the flow along the line, the station tables, the
        // catalogues, the demand with its maximum for the inventories, and last the symbols.
        // Station 3 has no "estados" or "maquinas" cable but does get its information arrow.
        QCOMPARE(textos(d), (QStringList{u"p1.flujo>i1.flujo"_s,
                                         u"i1.flujo>p2.flujo"_s,
                                         u"p2.flujo>i2.flujo"_s,
                                         u"i2.flujo>p3.flujo"_s,
                                         u"t1.tabla>p1.datos"_s,
                                         u"t2.tabla>p2.datos"_s,
                                         u"t3.tabla>p3.datos"_s,
                                         u"tEstado.tabla>p1.estados"_s,
                                         u"tEstado.tabla>p2.estados"_s,
                                         u"tMaquina.tabla>p1.maquinas"_s,
                                         u"tMaquina.tabla>p2.maquinas"_s,
                                         u"tDemanda.col:demanda>kb.demanda"_s,
                                         u"tDemanda.col:reposicion>kb.reposicion"_s,
                                         u"tDemanda.col:margen>kb.margen"_s,
                                         u"tDemanda.col:contenedor>kb.contenedor"_s,
                                         u"kb.maximo>i1.maximo"_s,
                                         u"kb.maximo>i2.maximo"_s,
                                         u"prov.flujo>p1.flujo"_s,
                                         u"p3.flujo>cli.flujo"_s,
                                         u"p3.flujo>lt.flujo"_s,
                                         u"cli.info>ctl.info"_s,
                                         u"ctl.info>prov.info"_s,
                                         u"ctl.infoManual>p1.info"_s,
                                         u"ctl.infoManual>p2.info"_s,
                                         u"ctl.infoManual>p3.info"_s,
                                         u"tDemanda.col:demanda>cli.demanda"_s,
                                         u"tDemanda.col:demanda>lt.demanda"_s}));

        // What the wizard makes the editor accepts: every cable passes the
        // connection rules against the rest, the map evaluates without a
        // cycle and the page can be published.
        for (qsizetype i = 0; i < d.cables.size(); ++i) {
            // The cable is taken out of a copy, so each one is checked as if it were the last to
            // be drawn and d stays whole for the checks that follow.
            Documento sin = d;
            const Cable c = sin.cables.takeAt(i);
            // An empty text means the connection is accepted; anything else is the reason for
            // refusing it and shows in the failed comparison.
            QCOMPARE(tablero::revisarConexion(sin, c), QString());
        }
        // No data source is passed, so nodes may report errors of other kinds. Only the message
        // about a loop fails the test, and the key printed is the node it came from.
        const tablero::Evaluacion e = tablero::evaluar(d, nullptr, {});
        for (auto it = e.resultados.cbegin(); it != e.resultados.cend(); ++it)
            QVERIFY2(it->error != u"Esa conexión formaría un círculo sin fin."_s, qPrintable(it.key()));
        QString error;
        const auto publicado = tablero::documentoPublicable(d, &error);
        QVERIFY2(publicado, qPrintable(error));
        // Publishing must keep every node in the same order, not just succeed.
        QCOMPARE(ids(*publicado), ids(d));

        QString errorLectura;
        // Writing and reading back must give an equal document, so nothing the wizard sets may get
        // lost in the JSON.
        QCOMPARE(tablero::leerDocumento(tablero::escribirDocumento(d), &errorLectura), d);
    }

    // Catalogues and demand are all chosen here, yet without a station nothing but the page is
    // drawn: no tables, kanban, symbols or cables.
    void sinEstaciones()
    {
        const Documento d = tablero::documentoVsm(completas(0));
        QCOMPARE(ids(d), QStringList{u"marco"_s});
        QCOMPARE(d.nodos.first().w, 1920.0);
        QCOMPARE(d.nodos.first().h, 1080.0);
        QVERIFY(d.cables.isEmpty());
        QCOMPARE(d.formato, 1);
    }

    // A part is left out when a choice it needs is missing.
    void partesOpcionales_data()
    {
        QTest::addColumn<OpcionesVsm>("o");
        QTest::addColumn<QStringList>("ausentes");
        QTest::addColumn<QStringList>("presentes");

        // The column is cleared in both stations because one that still has it is enough to keep
        // the catalogue, as tresEstacionesCompletas shows with station 3.
        OpcionesVsm sinEstado = completas(2);
        for (EstacionVsm &e : sinEstado.estaciones)
            e.colEstado.clear();
        QTest::addRow("estados sin columna de estado") << sinEstado << QStringList{u"tEstado"_s}
                                                       << QStringList{u"tMaquina"_s, u"kb"_s};
        OpcionesVsm sinEstacion = completas(2);
        for (EstacionVsm &e : sinEstacion.estaciones)
            e.colEstacion.clear();
        QTest::addRow("máquinas sin columna de estación") << sinEstacion << QStringList{u"tMaquina"_s}
                                                          << QStringList{u"tEstado"_s, u"kb"_s};
        // The kanban needs all its demand columns, so without the margin both it and the demand
        // table go. The customer and the time line stay, only without a demand cable.
        OpcionesVsm sinMargen = completas(2);
        sinMargen.colMargen.clear();
        QTest::addRow("demanda sin margen") << sinMargen << QStringList{u"tDemanda"_s, u"kb"_s}
                                            << QStringList{u"tEstado"_s, u"tMaquina"_s, u"cli"_s, u"lt"_s};
        // A demand column alone isn't enough: with no catalogue table to read it from, neither the
        // demand table nor the kanban is made.
        OpcionesVsm sinTablas = opciones(2);
        sinTablas.colDemanda = u"demanda"_s;
        QTest::addRow("sin tablas de catálogo") << sinTablas
                                                << QStringList{u"tEstado"_s, u"tMaquina"_s, u"tDemanda"_s, u"kb"_s}
                                                << QStringList{u"t1"_s, u"t2"_s, u"prov"_s};
    }

    void partesOpcionales()
    {
        QFETCH(OpcionesVsm, o);
        QFETCH(QStringList, ausentes);
        QFETCH(QStringList, presentes);
        const Documento d = tablero::documentoVsm(o);
        for (const QString &id : ausentes) {
            QVERIFY2(!d.nodo(id), qPrintable(id));
            // Leaving a node out isn't enough; a cable that still named it would point nowhere.
            for (const Cable &c : d.cables)
                QVERIFY2(c.de != id && c.a != id, qPrintable(id));
        }
        for (const QString &id : presentes)
            QVERIFY2(d.nodo(id), qPrintable(id));
        // The same check from the receiving side: a catalogue or demand pin may have a cable only
        // when its table is there. "maximo" comes from the kanban, which depends on the demand
        // table as well.
        for (const Cable &c : d.cables) {
            QVERIFY2(c.pinA != u"estados"_s || d.nodo(u"tEstado"_s), qPrintable(c.a));
            QVERIFY2(c.pinA != u"maquinas"_s || d.nodo(u"tMaquina"_s), qPrintable(c.a));
            QVERIFY2((c.pinA != u"demanda"_s && c.pinA != u"maximo"_s) || d.nodo(u"tDemanda"_s), qPrintable(c.a));
        }
        // Without the machines catalogue no inventory takes its stock from it.
        if (!d.nodo(u"tMaquina"_s))
            QCOMPARE(d.nodo(u"i1"_s)->params, QJsonObject());
    }

    void esquemaDeTabla_data()
    {
        QTest::addColumn<bool>("conocida");
        QTest::addColumn<QJsonArray>("esperado");
        // Chosen twice and left empty: listed once, and not at all.
        QTest::addRow("tabla que el modelo no conoce")
            << false << esquema({{u"ts"_s, u"fecha"_s}, {u"buenas"_s, u"numero"_s}});
        QTest::addRow("tabla conocida: sus columnas")
            << true << esquema({{u"id"_s, u"numero"_s}, {u"buenas"_s, u"numero"_s}, {u"ok"_s, u"sino"_s}});
    }

    // The good and bad pieces share the column "buenas", and the station and state columns are
    // empty. An unknown table therefore lists just ts and buenas. Once the options know the table,
    // its own columns replace the chosen ones: id and ok appear, and ts is gone because that table
    // doesn't have it.
    void esquemaDeTabla()
    {
        QFETCH(bool, conocida);
        QFETCH(QJsonArray, esperado);
        OpcionesVsm o = opciones(1);
        EstacionVsm &e = o.estaciones[0];
        e.colEstacion.clear();
        e.colBuenas = u"buenas"_s;
        e.colMalas = u"buenas"_s;
        e.colEstado.clear();
        if (conocida) {
            o.columnas.insert(e.tabla, {{u"id"_s, TipoColumna::numero},
                                        {u"buenas"_s, TipoColumna::numero},
                                        {u"ok"_s, TipoColumna::sino}});
        }
        const Documento d = tablero::documentoVsm(o);
        QCOMPARE(d.nodo(u"t1"_s)->esquema, esperado);
        // Its natural height follows: the table pin and one per column.
        QCOMPARE(tablero::tipoDePin(d, u"t1"_s, u"col:buenas"_s, true), u"columna"_s);
    }

    // An exact match wins wherever it stands in the list; only then does the first match without
    // regard to case count. The whole name has to match, so "tsx" is no proposal for ts. The
    // answer is spelled as the table spells it, since it will be used to name a real column.
    void columnaSugerida_data()
    {
        QTest::addColumn<QStringList>("columnas");
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("propuesta");
        QTest::addRow("exacta antes que en mayúsculas")
            << QStringList{u"PIEZAS_BUENAS"_s, u"piezas_buenas"_s} << u"colBuenas"_s << u"piezas_buenas"_s;
        QTest::addRow("solo en mayúsculas, como la escribe la tabla")
            << QStringList{u"id"_s, u"Piezas_Buenas"_s} << u"colBuenas"_s << u"Piezas_Buenas"_s;
        QTest::addRow("la primera que coincide sin mayúsculas")
            << QStringList{u"TS"_s, u"Ts"_s} << u"colTs"_s << u"TS"_s;
        QTest::addRow("sin la columna") << QStringList{u"hora"_s, u"tsx"_s} << u"colTs"_s << QString();
        QTest::addRow("parámetro que no existe") << QStringList{u"ts"_s} << u"colNada"_s << QString();
        QTest::addRow("catálogo de estados") << QStringList{u"nombre"_s, u"codigo"_s} << u"colCodigo"_s
                                             << u"codigo"_s;
        QTest::addRow("sin columnas") << QStringList{} << u"colEstacion"_s << QString();
    }

    void columnaSugerida()
    {
        QFETCH(QStringList, columnas);
        QFETCH(QString, parametro);
        QFETCH(QString, propuesta);
        // Every column is given as text, even for colTs and the piece counts, so the proposal goes
        // by name and not by type.
        QList<Columna> lista;
        for (const QString &c : columnas)
            lista.append({c, TipoColumna::texto});
        QCOMPARE(tablero::columnaSugerida(lista, parametro), propuesta);
    }

    // These defaults are the names columnaSugerida looks for. The catalogue parameters have one
    // too, and an unknown parameter gives an empty text, in line with no column being proposed for
    // "colNada".
    void defectoProceso()
    {
        QCOMPARE(tablero::defectoProceso(u"colTs"_s), u"ts"_s);
        QCOMPARE(tablero::defectoProceso(u"colEstado"_s), u"estado_plc"_s);
        QCOMPARE(tablero::defectoProceso(u"colClase"_s), u"clase"_s);
        QCOMPARE(tablero::defectoProceso(u"colnada"_s), QString());
    }
};

// No application object is created, so the code under test must not need an event loop or a GUI.
// As the class lives in a .cpp file, its moc output is included after it.
QTEST_APPLESS_MAIN(PruebaAsistenteVsm)
#include "PruebaAsistenteVsm.moc"
