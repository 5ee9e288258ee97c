/*
 * Checks the functions that turn the worker's table list and a line template into catalogue names,
 * station entries and column lists. Small builders make table maps, document nodes and a ready
 * PlantillaLinea, so the inputs are plain values written in the tests. The usual path is one table
 * list given to catalogosDePractica together with a template, and its result given to estacionesDe
 * with the same list and template. The template itself is tested apart, read from a hand-made
 * document with nodes and cables. Matching rules differ between the functions: some names must
 * agree in case and others need not, and the rows pin down which.
 */
#include "dashboards/catalogosPractica.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The type defaults to "numero" because the tests built on tablaMapa look at column names alone;
// columnasDeMapa passes other types to test the conversion.
QVariantMap columnaMapa(const QString &nombre, const QString &tipo = u"numero"_s)
{
    return {{u"nombre"_s, nombre}, {u"tipo"_s, tipo}};
}

// One item of the worker's table list.
QVariantMap tablaMapa(const QString &nombre, const QStringList &columnas, bool practica = false,
                      const QString &estacion = {})
{
    // With no column names the "columnas" key is still there and holds an empty list, which
    // differs from a map without the key.
    QVariantList lista;
    for (const QString &c : columnas)
        lista.append(columnaMapa(c));
    return {{u"nombre"_s, nombre},
            {u"columnas"_s, lista},
            {u"practica"_s, practica},
            {u"soloAgregar"_s, false},
            {u"estacion"_s, estacion}};
}

// A table needs all three names to serve as the states catalogue. They are not in plantillaPrueba,
// so this catalogue can be found with an empty template too.
const QStringList kColumnasEstados{u"codigo"_s, u"nombre"_s, u"clase"_s};
// The second name must equal colInicial in plantillaPrueba, or the machine catalogue would not be
// recognised in the rows below.
const QStringList kColumnasMaquinas{u"estacion_id"_s, u"inventario_inicial"_s};
// These four must equal colDemanda, colReposicion, colMargen and colContenedor in plantillaPrueba;
// change both together.
const QStringList kColumnasDemanda{u"demanda_pzas_hora"_s, u"reposicion_horas"_s, u"margen"_s,
                                   u"piezas_contenedor"_s};

// The line as a template would tell it: three machines and the kanban's columns.
PlantillaLinea plantillaPrueba()
{
    PlantillaLinea p;
    p.titulo = u"Línea de práctica"_s;
    // Both hashes are keyed by the full table name, schema prefix included, and hold the same
    // keys.
    p.tituloTabla = {{u"practica.cortadora"_s, u"Cortadora"_s},
                     {u"practica.abocardadora"_s, u"Abocardadora"_s},
                     {u"practica.dobladora"_s, u"Dobladora"_s}};
    // Places count from 1. The value -1 is what a station entry carries when its table has no
    // place.
    p.ordenTabla = {{u"practica.cortadora"_s, 1}, {u"practica.abocardadora"_s, 2}, {u"practica.dobladora"_s, 3}};
    p.colDemanda = u"demanda_pzas_hora"_s;
    p.colReposicion = u"reposicion_horas"_s;
    p.colMargen = u"margen"_s;
    p.colContenedor = u"piezas_contenedor"_s;
    p.colInicial = u"inventario_inicial"_s;
    return p;
}

// Title and parameters are optional, so nodes that matter just for their cables need an id and a
// type.
tablero::Nodo nodoPrueba(const QString &id, const QString &tipo, const QString &titulo = {},
                         const QJsonObject &params = {})
{
    tablero::Nodo n;
    n.id = id;
    n.tipo = tipo;
    n.titulo = titulo;
    n.params = params;
    return n;
}

// Reduces station entries to their table names, so that a whole order can be compared at once and
// a failure shows the first name out of place.
QStringList tablasDe(const QVariantList &estaciones)
{
    QStringList nombres;
    for (const QVariant &v : estaciones)
        nombres.append(v.toMap().value(u"tabla"_s).toString());
    return nombres;
}

}  // namespace

// What the dashboards model derives from the list of readable tables: the
// practice catalogues, the station candidates and what the practice line's
// template tells of the line.
class PruebaCatalogosPractica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three slots share their name with the free function they test. Inside the class the slot
    // hides the function, so those bodies call it with a leading "::"; without it the call would
    // mean the slot.
    void plantillaDeDocumento();
    void plantillaSinInicio();
    void plantillaQueNoSeLee();
    // Qt Test does not run a slot ending in _data as a test: it calls it first to fill the table,
    // then runs the slot of the same name once for each row.
    void catalogos_data();
    void catalogos();
    void sinPlantillaSoloEstados();
    void ordenDeEstaciones();
    void entradaDeEstacion();
    void propuestas_data();
    void propuestas();
    void columnasDeMapa();
    void tablaDeLista();
};

// Builds a document by hand and checks every field read from it: the title from the frames, the
// machines from the flow, and the column names from the cables into the kanban and the inventory's
// parameters.
void PruebaCatalogosPractica::plantillaDeDocumento()
{
    tablero::Documento d;
    // The frame m0 has no title and is passed over; of the two with a title, the first gives
    // "Línea".
    d.nodos = {nodoPrueba(u"m0"_s, u"marco"_s),
               nodoPrueba(u"m1"_s, u"marco"_s, u"Línea"_s),
               nodoPrueba(u"m2"_s, u"marco"_s, u"Otra"_s),
               nodoPrueba(u"ta"_s, u"tabla"_s, u"Cortadora"_s, {{u"tabla"_s, u"practica.a"_s}}),
               nodoPrueba(u"tb"_s, u"tabla"_s, u"Dobladora"_s, {{u"tabla"_s, u"practica.b"_s}}),
               nodoPrueba(u"cat"_s, u"tabla"_s, u"Demanda"_s, {{u"tabla"_s, u"practica.demanda"_s}}),
               // Listed before the first process of the flow: the order is the flow's.
               nodoPrueba(u"p2"_s, u"proceso"_s),
               nodoPrueba(u"p1"_s, u"proceso"_s),
               nodoPrueba(u"i1"_s, u"inventario"_s, {}, {{u"columnaInicial"_s, u"inicial"_s}}),
               nodoPrueba(u"i2"_s, u"inventario"_s, {}, {{u"columnaInicial"_s, u"otra"_s}}),
               nodoPrueba(u"k"_s, u"kanban"_s)};
    // The flow is p1, i1, p2, so the walk must pass through an inventory to reach the second
    // process. The table joined to p1 gets place 1 and the one joined to p2 gets place 2, although
    // p2 is listed first.
    d.cables = {{u"p1"_s, u"flujo"_s, u"i1"_s, u"flujo"_s},
                {u"i1"_s, u"flujo"_s, u"p2"_s, u"flujo"_s},
                {u"ta"_s, u"tabla"_s, u"p1"_s, u"datos"_s},
                {u"tb"_s, u"tabla"_s, u"p2"_s, u"datos"_s},
                {u"cat"_s, u"col:demanda_pzas_hora"_s, u"k"_s, u"demanda"_s},
                // The first cable into a pin decides, even without a column.
                {u"cat"_s, u"tabla"_s, u"k"_s, u"reposicion"_s},
                {u"cat"_s, u"col:reposicion_horas"_s, u"k"_s, u"reposicion"_s},
                {u"cat"_s, u"col:margen"_s, u"k"_s, u"margen"_s},
                {u"cat"_s, u"col:piezas_contenedor"_s, u"k"_s, u"contenedor"_s}};
    const PlantillaLinea p = ::plantillaDeDocumento(d);
    QCOMPARE(p.titulo, u"Línea"_s);
    // The table "Demanda" appears in neither hash: its cables go to the kanban and not to the
    // "datos" pin of a process.
    QCOMPARE(p.ordenTabla, (QHash<QString, int>{{u"practica.a"_s, 1}, {u"practica.b"_s, 2}}));
    QCOMPARE(p.tituloTabla, (QHash<QString, QString>{{u"practica.a"_s, u"Cortadora"_s}, {u"practica.b"_s, u"Dobladora"_s}}));
    QCOMPARE(p.colDemanda, u"demanda_pzas_hora"_s);
    // The cable carrying the whole table reaches "reposicion" first, so the later one with
    // col:reposicion_horas is not used and the field stays empty.
    QCOMPARE(p.colReposicion, QString());
    QCOMPARE(p.colMargen, u"margen"_s);
    QCOMPARE(p.colContenedor, u"piezas_contenedor"_s);
    // The value comes from i1; i2, which is listed later and has no cable, does not replace it.
    QCOMPARE(p.colInicial, u"inicial"_s);
}

// A flow that closes on itself has no first process: no machine gets a place.
void PruebaCatalogosPractica::plantillaSinInicio()
{
    tablero::Documento d;
    d.nodos = {nodoPrueba(u"ta"_s, u"tabla"_s, u"A"_s, {{u"tabla"_s, u"practica.a"_s}}),
               nodoPrueba(u"p1"_s, u"proceso"_s), nodoPrueba(u"p2"_s, u"proceso"_s)};
    // Each process has a flow cable coming in, so neither can begin the count. A table is joined
    // to p1 to show that even a connected machine is then left out.
    d.cables = {{u"p1"_s, u"flujo"_s, u"p2"_s, u"flujo"_s},
                {u"p2"_s, u"flujo"_s, u"p1"_s, u"flujo"_s},
                {u"ta"_s, u"tabla"_s, u"p1"_s, u"datos"_s}};
    const PlantillaLinea p = ::plantillaDeDocumento(d);
    QVERIFY(p.ordenTabla.isEmpty());
    // Titles follow the places: a table outside the flow's order gets no title entry either.
    QVERIFY(p.tituloTabla.isEmpty());
}

// A template that cannot be opened gives empty fields, which the callers must accept as a normal
// value; sinPlantillaSoloEstados shows what can still be derived from one.
void PruebaCatalogosPractica::plantillaQueNoSeLee()
{
    const PlantillaLinea p = leerPlantillaLinea(u":/no/existe.json"_s);
    QVERIFY(p.titulo.isEmpty() && p.ordenTabla.isEmpty() && p.colInicial.isEmpty() && p.colDemanda.isEmpty());
}

void PruebaCatalogosPractica::catalogos_data()
{
    QTest::addColumn<QVariantList>("tablas");
    QTest::addColumn<QVariantMap>("esperados");
    // The expected map has its three keys in every row. A catalogue that was not found is an empty
    // string under its key, not a missing key.
    const auto mapa = [](const QString &e, const QString &m, const QString &d) {
        return QVariantMap{{u"estados"_s, e}, {u"maquinas"_s, m}, {u"demanda"_s, d}};
    };
    QTest::addRow("vacía") << QVariantList() << mapa({}, {}, {});
    QTest::addRow("los tres") << QVariantList{tablaMapa(u"practica.estado"_s, kColumnasEstados, true),
                                              tablaMapa(u"practica.maquina"_s, kColumnasMaquinas, true),
                                              tablaMapa(u"practica.demanda"_s, kColumnasDemanda, true)}
                              << mapa(u"practica.estado"_s, u"practica.maquina"_s, u"practica.demanda"_s);
    // This table has the columns of two catalogues and the practice mark, yet a non-empty
    // "estacion" is enough to rule it out.
    QTest::addRow("con estación nunca es catálogo")
        << QVariantList{tablaMapa(u"practica.cortadora"_s, kColumnasEstados + kColumnasMaquinas, true,
                                  u"cortadora"_s)}
        << mapa({}, {}, {});
    // The columns are right and the station is empty, so the missing practice mark alone decides.
    QTest::addRow("sin la marca de práctica") << QVariantList{tablaMapa(u"scada.estado"_s, kColumnasEstados)}
                                             << mapa({}, {}, {});
    // Each catalogue is looked for on its own, so one table may be the answer twice. "maquinas"
    // stays empty because estacion_id and inventario_inicial are absent.
    QTest::addRow("una tabla llena dos") << QVariantList{tablaMapa(u"practica.todo"_s,
                                                                   kColumnasEstados + kColumnasDemanda, true)}
                                         << mapa(u"practica.todo"_s, {}, u"practica.todo"_s);
    // List order decides, not the alphabet: practica.z comes before practica.a in the list and
    // wins.
    QTest::addRow("gana la primera") << QVariantList{tablaMapa(u"practica.z"_s, kColumnasEstados, true),
                                                     tablaMapa(u"practica.a"_s, kColumnasEstados, true)}
                                     << mapa(u"practica.z"_s, {}, {});
    // Having estacion_id is not enough; without inventario_inicial the table does not count as the
    // machine catalogue.
    QTest::addRow("falta una columna") << QVariantList{tablaMapa(u"practica.m"_s, {u"estacion_id"_s}, true)}
                                       << mapa({}, {}, {});
    // Catalogue columns must agree in case. The column proposals tested in propuestas() are more
    // lenient.
    QTest::addRow("mayúsculas distintas") << QVariantList{tablaMapa(u"practica.e"_s,
                                                                    {u"Codigo"_s, u"nombre"_s, u"clase"_s}, true)}
                                          << mapa({}, {}, {});
    // An empty name means "no catalogue" in the result, so a nameless table leaves the place empty
    // even when its columns fit.
    QTest::addRow("sin nombre") << QVariantList{tablaMapa(QString(), kColumnasEstados, true)} << mapa({}, {}, {});
}

void PruebaCatalogosPractica::catalogos()
{
    QFETCH(QVariantList, tablas);
    QFETCH(QVariantMap, esperados);
    // The whole map is compared, so a missing or an added key fails as well as a wrong name.
    QCOMPARE(catalogosDePractica(tablas, plantillaPrueba()), esperados);
}

// Without a template only the states catalogue can be found: its columns
// come from the process block's defaults, the others' from the template.
void PruebaCatalogosPractica::sinPlantillaSoloEstados()
{
    const QVariantList tablas{tablaMapa(u"practica.estado"_s, kColumnasEstados, true),
                              tablaMapa(u"practica.maquina"_s, kColumnasMaquinas, true),
                              tablaMapa(u"practica.demanda"_s, kColumnasDemanda, true)};
    QCOMPARE(catalogosDePractica(tablas, PlantillaLinea()),
             (QVariantMap{{u"estados"_s, u"practica.estado"_s}, {u"maquinas"_s, QString()}, {u"demanda"_s, QString()}}));
    // With no template a practice table has no place in the line and keeps its own name.
    const PlantillaLinea vacia;
    // The catalogues are computed from an empty list, which leaves their names empty, so no table
    // is held back from the stations.
    const QVariantList estaciones = estacionesDe({tablaMapa(u"practica.cortadora"_s, {}, true, u"cortadora"_s)},
                                                 catalogosDePractica({}, vacia), vacia);
    QCOMPARE(estaciones.at(0).toMap().value(u"orden"_s).toInt(), -1);
    // The fallback title is the value of "estacion", "cortadora", and not the table name
    // "practica.cortadora".
    QCOMPARE(estaciones.at(0).toMap().value(u"titulo"_s).toString(), u"cortadora"_s);
}

void PruebaCatalogosPractica::ordenDeEstaciones()
{
    // The list is shuffled on purpose: neither the machines of the line, the other stations nor
    // the tables without a station arrive in their final order.
    const QVariantList tablas{
        tablaMapa(u"a"_s, {}),
        tablaMapa(u"practica.dobladora"_s, {}, true, u"dobladora"_s),
        tablaMapa(u"pi.zeta"_s, {}, false, u"zeta"_s),
        tablaMapa(u"B"_s, {}),
        tablaMapa(u"practica.cortadora"_s, {}, true, u"cortadora"_s),
        tablaMapa(u"practica.estado"_s, kColumnasEstados, true),
        tablaMapa(u"pi.alfa"_s, {}, false, u"alfa"_s),
        tablaMapa(u"practica.abocardadora"_s, {}, true, u"abocardadora"_s),
        // Named by the template but not a practice table: no place in the line.
        tablaMapa(u"practica.extra"_s, {}, false, u"Extra"_s),
    };
    const PlantillaLinea p = plantillaPrueba();
    // The names found here are what lets estacionesDe leave practica.estado out, so both calls
    // must get the same list.
    const QVariantMap catalogos = catalogosDePractica(tablas, p);
    QCOMPARE(catalogos.value(u"estados"_s).toString(), u"practica.estado"_s);
    // Nine tables give eight entries. First come the places 1, 2 and 3; then the tables with a
    // station but no place, sorted by station, where "Extra" precedes "alfa" because capitals have
    // lower code units; last come the tables without a station, sorted by name.
    const QVariantList estaciones = estacionesDe(tablas, catalogos, p);
    // The catalogue is no station; "B" sorts before "a" (code units).
    QCOMPARE(tablasDe(estaciones), (QStringList{u"practica.cortadora"_s, u"practica.abocardadora"_s,
                                                u"practica.dobladora"_s, u"practica.extra"_s, u"pi.alfa"_s,
                                                u"pi.zeta"_s, u"B"_s, u"a"_s}));
    QStringList titulos;
    QList<int> ordenes;
    for (const QVariant &v : estaciones) {
        titulos.append(v.toMap().value(u"titulo"_s).toString());
        ordenes.append(v.toMap().value(u"orden"_s).toInt());
    }
    // The title comes from the template for a table with a place, otherwise from "estacion", and
    // from the table name when that is empty too, as with "B" and "a".
    QCOMPARE(titulos, (QStringList{u"Cortadora"_s, u"Abocardadora"_s, u"Dobladora"_s, u"Extra"_s, u"alfa"_s,
                                   u"zeta"_s, u"B"_s, u"a"_s}));
    QCOMPARE(ordenes, (QList<int>{1, 2, 3, -1, -1, -1, -1, -1}));

    // Equal entries keep the worker's order.
    const QVariantMap x{{u"estacion"_s, u"s"_s}, {u"orden"_s, -1}, {u"tabla"_s, u"x"_s}};
    const QVariantMap y{{u"estacion"_s, u"s"_s}, {u"orden"_s, -1}, {u"tabla"_s, u"y"_s}};
    // The entries share station and place and differ just in "tabla", which does not break the
    // tie. A comparison that answered true both ways would break the strict weak ordering that
    // standard sorting requires.
    QVERIFY(!antesEnEstaciones(x, y) && !antesEnEstaciones(y, x));
}

void PruebaCatalogosPractica::entradaDeEstacion()
{
    // The table has a station but no practice mark, and one of its two columns fits a proposal.
    const QVariantMap tabla = tablaMapa(u"pi.prensa"_s, {u"piezas_buenas"_s, u"t"_s}, false, u"prensa"_s);
    const QVariantList estaciones = estacionesDe({tabla}, catalogosDePractica({}), plantillaPrueba());
    QCOMPARE(estaciones.size(), 1);
    const QVariantMap e = estaciones.at(0).toMap();
    // QVariantMap returns its keys sorted, so the expected list is alphabetical; a key added to
    // the entry must be added here in its sorted position.
    QCOMPARE(e.keys(), (QStringList{u"columnas"_s, u"estacion"_s, u"orden"_s, u"practica"_s, u"propuestas"_s,
                                    u"tabla"_s, u"titulo"_s}));
    // The column list goes through unchanged, with the type of each column, because later steps
    // read it from the entry.
    QCOMPARE(e.value(u"columnas"_s), tabla.value(u"columnas"_s));
    QCOMPARE(e.value(u"estacion"_s).toString(), u"prensa"_s);
    QCOMPARE(e.value(u"practica"_s).toBool(), false);
    // A role with no fitting column keeps its key with an empty string, so a reader need not tell
    // "missing" from "not proposed".
    QCOMPARE(e.value(u"propuestas"_s).toMap(),
             (QVariantMap{{u"colBuenas"_s, u"piezas_buenas"_s}, {u"colMalas"_s, QString()}, {u"colEstado"_s, QString()}}));
}

void PruebaCatalogosPractica::propuestas_data()
{
    QTest::addColumn<QStringList>("columnas");
    QTest::addColumn<QString>("buenas");
    // The exact name wins although the spelling with capitals comes first in the list.
    QTest::addRow("exacta") << QStringList{u"Piezas_Buenas"_s, u"piezas_buenas"_s} << u"piezas_buenas"_s;
    QTest::addRow("sin importar mayúsculas") << QStringList{u"Piezas_Buenas"_s} << u"Piezas_Buenas"_s;
    // Part of the name is no match: "buenas" is not taken for "piezas_buenas".
    QTest::addRow("ninguna") << QStringList{u"buenas"_s} << QString();
}

void PruebaCatalogosPractica::propuestas()
{
    QFETCH(QStringList, columnas);
    QFETCH(QString, buenas);
    // The table has neither a practice mark nor a station and still becomes an entry, so at(0)
    // exists in each row.
    const QVariantList estaciones = estacionesDe({tablaMapa(u"t"_s, columnas)}, catalogosDePractica({}));
    QCOMPARE(estaciones.at(0).toMap().value(u"propuestas"_s).toMap().value(u"colBuenas"_s).toString(), buenas);
}

void PruebaCatalogosPractica::columnasDeMapa()
{
    // The types cover a known one, a date, a date with a capital letter and a column with no type
    // at all.
    const QVariantMap tabla{{u"columnas"_s, QVariantList{columnaMapa(u"n"_s), columnaMapa(u"f"_s, u"fecha"_s),
                                                         columnaMapa(u"x"_s, u"Fecha"_s), QVariantMap{{u"nombre"_s, u"s"_s}}}}};
    using tablero::TipoColumna;
    // Types are compared exactly: "Fecha" is not "fecha" and falls back to text, as does the
    // missing type. The columns keep their order.
    QCOMPARE(::columnasDeMapa(tabla), (QList<tablero::Columna>{{u"n"_s, TipoColumna::numero},
                                                               {u"f"_s, TipoColumna::fecha},
                                                               {u"x"_s, TipoColumna::texto},
                                                               {u"s"_s, TipoColumna::texto}}));
    QVERIFY(::columnasDeMapa({}).isEmpty());
    // Here "columnas" holds a plain string instead of a list; the result is empty, as it is when
    // the key is missing.
    QVERIFY(::columnasDeMapa({{u"columnas"_s, u"n"_s}}).isEmpty());
}

void PruebaCatalogosPractica::tablaDeLista()
{
    // Both entries have the same name but different columns, so the comparison below shows which
    // one was returned.
    const QVariantList tablas{tablaMapa(u"scada.a"_s, {u"x"_s}), tablaMapa(u"scada.a"_s, {u"y"_s})};
    QCOMPARE(::tablaDeLista(tablas, u"scada.a"_s), tablas.at(0).toMap());
    // The search respects case, and a name that is not found gives an empty map.
    QVERIFY(::tablaDeLista(tablas, u"SCADA.A"_s).isEmpty());
}

// The guiless main creates a QCoreApplication, so the test needs no display. The .moc include
// after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PruebaCatalogosPractica)
#include "PruebaCatalogosPractica.moc"
