/*
 * Checks the catalogue of blocks as a whole: which kinds exist, in what order, in which categories
 * and with what flags and sizes. It also covers looking up a block by its kind and the
 * declarations of a few data blocks, including the output pins they derive from a schema. The
 * small functions that build pins, failures and table results are tested at the end. Order matters
 * throughout, because the palette's groups follow from the order of the catalogue and parameters
 * are reached by index. A new block therefore means updating the expected list, its category and
 * the total count.
 */
#include "dashboards/catalogo.h"
#include "dashboards/piezasBloque.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <future>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// Reduces the blocks to their kinds, keeping the order, so that a whole catalogue can be compared
// with one list.
QStringList tipos(const QList<tablero::DefBloque> &lista)
{
    QStringList t;
    for (const tablero::DefBloque &d : lista)
        t.append(d.tipo);
    return t;
}

// Does the same for pins. One test below has a local of this name and has to call it as ::ids.
QStringList ids(const QList<tablero::PinDef> &pines)
{
    QStringList t;
    for (const tablero::PinDef &p : pines)
        t.append(p.id);
    return t;
}

} // namespace

// Each private slot is a test of its own, except the _data ones, which supply the rows for their
// namesakes.
class PruebaCatalogo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordenDeLasFamilias()
    {
        // The order is compared exactly. Blocks of one category need not be adjacent: filtrar
        // belongs to "Datos" like tabla but comes after the VSM blocks.
        const QStringList esperado{u"tabla"_s,      u"combinar"_s,   u"agrupar"_s,   u"barras"_s,
                                   u"marco"_s,      u"kanban"_s,     u"proceso"_s,   u"inventario"_s,
                                   u"proveedor"_s,  u"cliente"_s,    u"control_produccion"_s,
                                   u"transporte"_s, u"linea_tiempo"_s, u"filtrar"_s, u"calcular"_s,
                                   u"buscar"_s,     u"tarjeta"_s,    u"tablavista"_s, u"galeria"_s,
                                   u"texto"_s,      u"comparar"_s,   u"oee"_s,       u"medidor"_s};
        QCOMPARE(tipos(tablero::catalogo()), esperado);
        // A newly built catalogue must equal the shared one that catalogo() hands out.
        QCOMPARE(tipos(tablero::construirCatalogo()), esperado);
    }

    void gruposDeLaPaleta()
    {
        // Categories in order of first appearance, kinds in catalogue order.
        QStringList categorias;
        // A QHash keeps no order, so the order of the categories is recorded in the separate list.
        QHash<QString, QStringList> porCategoria;
        for (const tablero::DefBloque &d : tablero::catalogo()) {
            if (!categorias.contains(d.categoria))
                categorias.append(d.categoria);
            // The index operator creates an empty list the first time a category is seen.
            porCategoria[d.categoria].append(d.tipo);
        }
        QCOMPARE(categorias, (QStringList{u"Datos"_s, u"Gráficas"_s, u"Página"_s, u"Cálculos"_s, u"VSM"_s}));
        QCOMPARE(porCategoria.value(u"Datos"_s), (QStringList{u"tabla"_s, u"combinar"_s, u"agrupar"_s, u"filtrar"_s,
                                                               u"buscar"_s, u"comparar"_s}));
        QCOMPARE(porCategoria.value(u"Gráficas"_s), (QStringList{u"barras"_s, u"tarjeta"_s, u"tablavista"_s,
                                                                  u"galeria"_s, u"texto"_s, u"medidor"_s}));
        QCOMPARE(porCategoria.value(u"Página"_s), QStringList{u"marco"_s});
        QCOMPARE(porCategoria.value(u"Cálculos"_s), (QStringList{u"kanban"_s, u"calcular"_s, u"oee"_s}));
        // The seven run from proceso to linea_tiempo. With 6, 6, 1 and 3 in the other categories
        // they make up the 23 blocks counted further down.
        QCOMPARE(porCategoria.value(u"VSM"_s).size(), 7);
    }

    // In these rows the blocks that are neither visual nor a frame have the default size, 240 wide
    // with a height of 0, while the visual ones and the frame set their own. The frame is not
    // flagged as visual.
    void banderasYTamanos_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("visual");
        QTest::addColumn<bool>("esMarco");
        QTest::addColumn<double>("ancho");
        QTest::addColumn<double>("alto");
        QTest::addRow("tabla") << u"tabla"_s << u"Tabla"_s << false << false << 240.0 << 0.0;
        QTest::addRow("agrupar") << u"agrupar"_s << u"Agrupar"_s << false << false << 240.0 << 0.0;
        QTest::addRow("barras") << u"barras"_s << u"Barras"_s << true << false << 520.0 << 360.0;
        QTest::addRow("marco") << u"marco"_s << u"Marco"_s << false << true << 1920.0 << 1080.0;
        QTest::addRow("proceso") << u"proceso"_s << u"Proceso"_s << true << false << 260.0 << 300.0;
        QTest::addRow("control") << u"control_produccion"_s << u"Control de producción"_s << true << false << 220.0
                                 << 140.0;
        QTest::addRow("calcular") << u"calcular"_s << u"Columna calculada"_s << false << false << 240.0 << 0.0;
        QTest::addRow("comparar") << u"comparar"_s << u"Comparar con el renglón anterior"_s << false << false
                                  << 240.0 << 0.0;
        QTest::addRow("medidor") << u"medidor"_s << u"Medidor"_s << true << false << 320.0 << 240.0;
    }

    void banderasYTamanos()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, nombre);
        QFETCH(bool, visual);
        QFETCH(bool, esMarco);
        QFETCH(double, ancho);
        QFETCH(double, alto);
        const tablero::DefBloque *d = tablero::buscarBloque(tipo);
        // Stops here when the kind is missing, before the pointer is used.
        QVERIFY(d);
        QCOMPARE(d->nombre, nombre);
        QCOMPARE(d->visual, visual);
        QCOMPARE(d->esMarco, esMarco);
        QCOMPARE(d->ancho, ancho);
        QCOMPARE(d->alto, alto);
    }

    // The kind must match exactly: another case, a trailing blank or an empty text finds nothing.
    void buscarBloque_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("existe");
        QTest::addRow("barras") << u"barras"_s << true;
        QTest::addRow("otra caja") << u"Barras"_s << false;
        QTest::addRow("vacío") << QString() << false;
        QTest::addRow("con espacio") << u"tabla "_s << false;
    }

    void buscarBloque()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, existe);
        // The slot has the same name as the function, so the call needs the namespace.
        const tablero::DefBloque *d = tablero::buscarBloque(tipo);
        QCOMPARE(d != nullptr, existe);
        if (d) {
            QCOMPARE(d->tipo, tipo);
            // Two lookups give the same address, so the pointer refers to the shared catalogue and
            // not to a copy made for the call.
            QCOMPARE(d, tablero::buscarBloque(tipo));
        }
    }

    void primerUsoDesdeDosHilos()
    {
        // Only a fresh process shows the race on the static; the catalogue
        // of this one may be built already, and then both must see it whole.
        auto a = std::async(std::launch::async, [] { return &tablero::catalogo(); });
        // std::launch::async forces a separate thread; with the default policy the call could be
        // put off and run inside get(), one after the other.
        auto b = std::async(std::launch::async, [] { return &tablero::catalogo(); });
        const QList<tablero::DefBloque> *la = a.get();
        // Both threads must receive the address of one and the same list.
        QCOMPARE(la, b.get());
        QCOMPARE(la->size(), 23);
    }

    void valoresPorDefecto()
    {
        // These defaults are what a block gets for whatever its declaration leaves unset, such as
        // the 240 by 0 seen in the sizes above.
        const tablero::DefBloque d;
        QVERIFY(d.tipo.isEmpty());
        QVERIFY(d.entradas.isEmpty());
        QVERIFY(!d.visual && !d.esMarco);
        QCOMPARE(d.ancho, 240.0);
        QCOMPARE(d.alto, 0.0);
        // Neither function is set by default, so code that calls them has to test them first.
        QVERIFY(!d.salidas);
        QVERIFY(!d.evaluar);
    }

    void declaracionDeTabla()
    {
        const tablero::DefBloque *d = tablero::buscarBloque(u"tabla"_s);
        QVERIFY(d);
        QVERIFY(d->entradas.isEmpty());
        QCOMPARE(d->params.size(), 5);
        QStringList idsParams;
        for (const tablero::ParamDef &p : d->params)
            idsParams.append(p.id);
        // Fixes the order that the indexes below rely on: 1 is periodo, 2 is desde and 4 is horas.
        QCOMPARE(idsParams, (QStringList{u"tabla"_s, u"periodo"_s, u"desde"_s, u"hasta"_s, u"horas"_s}));
        const tablero::ParamDef &periodo = d->params.at(1);
        QCOMPARE(periodo.clase, u"opcion"_s);
        QCOMPARE(periodo.porDefecto, QVariant(u"todo"_s));
        QCOMPARE(periodo.opciones, (QStringList{u"todo"_s, u"rango"_s, u"ultimas"_s, u"ultimas_datos"_s}));
        // The help texts run parallel to the options, so index 3 explains "ultimas_datos".
        QCOMPARE(periodo.ayudas.value(3), u"Cuenta desde el dato más nuevo, no desde la hora actual."_s);
        QCOMPARE(d->params.at(2).cuando, QStringList{u"rango"_s});
        const tablero::ParamDef &horas = d->params.at(4);
        // segun names the parameter that horas depends on and cuando lists the values of it that
        // apply, so horas goes with "ultimas" and "ultimas_datos" but not with "rango".
        QCOMPARE(horas.segun, u"periodo"_s);
        QCOMPARE(horas.cuando, (QStringList{u"ultimas"_s, u"ultimas_datos"_s}));
        QCOMPARE(horas.porDefecto.typeId(), int(QMetaType::Double));
        QCOMPARE(horas.porDefecto.toDouble(), 8.0);
        QVERIFY(d->salidas);
        QVERIFY(d->evaluar);

        const QJsonArray esquema{QJsonObject{{u"nombre"_s, u"ts"_s}}, QJsonObject{{u"nombre"_s, u"piezas"_s}}};
        // The column pins come from the schema passed in, in its order and after the pin of the
        // table itself.
        QCOMPARE(ids(d->salidas(QJsonObject{{u"tabla"_s, u"scada.x"_s}}, esquema)),
                 (QStringList{u"tabla"_s, u"col:ts"_s, u"col:piezas"_s}));
    }

    void declaracionDeCombinarYAgrupar()
    {
        const tablero::DefBloque *c = tablero::buscarBloque(u"combinar"_s);
        QVERIFY(c);
        QVERIFY(c->params.isEmpty());
        QCOMPARE(c->entradas.size(), 1);
        QCOMPARE(c->entradas.first().id, u"tablas"_s);
        // One pin takes several tables, which is why combinar has a single input; it still
        // requires something to be connected.
        QVERIFY(c->entradas.first().varias);
        QVERIFY(!c->entradas.first().opcional);

        const tablero::DefBloque *g = tablero::buscarBloque(u"agrupar"_s);
        QVERIFY(g);
        QCOMPARE(g->entradas.size(), 1);
        QCOMPARE(g->entradas.first().id, u"tabla"_s);
        QCOMPARE(g->params.size(), 2);
        QCOMPARE(g->params.at(0).clase, u"columnas"_s);
        QCOMPARE(g->params.at(1).clase, u"agregados"_s);
        // The texts are looked up by position, so this fixes "Mínimo" as the fourth one.
        QCOMPARE(g->params.at(1).textos.value(3), u"Mínimo"_s);
    }

    void salidasDeEsquema_data()
    {
        QTest::addColumn<QJsonArray>("esquema");
        QTest::addColumn<QStringList>("ids");
        // The table's pin is there even when no column is known yet.
        QTest::addRow("vacío") << QJsonArray() << QStringList{u"tabla"_s};
        // Entries without a name, with an empty or numeric one, or that are no object at all are
        // skipped without an error. The rest keep the order of the schema, b before a, and are not
        // sorted.
        QTest::addRow("sin nombre o vacío")
            << QJsonArray{QJsonObject{{u"tipo"_s, u"numero"_s}}, QJsonObject{{u"nombre"_s, u"b"_s}},
                          QJsonObject{{u"nombre"_s, QString()}}, u"c"_s, QJsonObject{{u"nombre"_s, 5}},
                          QJsonObject{{u"nombre"_s, u"a"_s}}}
            << QStringList{u"tabla"_s, u"col:b"_s, u"col:a"_s};
    }

    void salidasDeEsquema()
    {
        QFETCH(QJsonArray, esquema);
        QFETCH(QStringList, ids);
        // The local ids hides the helper, so the call has to start from the global scope.
        QCOMPARE(::ids(tablero::salidasDeEsquema(esquema)), ids);
    }

    void piezas()
    {
        // The "col:" prefix goes only into the id; the visible name stays as the column's. The
        // prefix also keeps a column called "tabla" apart from the table's own pin.
        const tablero::PinDef hora = tablero::pinColumna(u"hora"_s);
        QCOMPARE(hora.id, u"col:hora"_s);
        QCOMPARE(hora.nombre, u"hora"_s);
        QCOMPARE(hora.tipo, u"columna"_s);
        QVERIFY(!hora.varias && !hora.opcional);
        const tablero::PinDef tabla = tablero::pinTabla();
        QCOMPARE(tabla.id, u"tabla"_s);
        QCOMPARE(tabla.nombre, u"Tabla"_s);
        QCOMPARE(tabla.tipo, u"tabla"_s);

        // A failure carries its message and nothing else, neither outputs nor view.
        const tablero::Resultado f = tablero::fallo(u"Algo falló"_s);
        QVERIFY(f.salidas.isEmpty());
        QVERIFY(f.vista.isEmpty());
        QCOMPARE(f.error, u"Algo falló"_s);

        QCOMPARE(tablero::textoSinColumna(u"piezas"_s), u"Ya no existe la columna piezas."_s);

        auto t = std::make_shared<tablero::Tabla>();
        const tablero::Resultado r = tablero::resultadoTabla(t);
        QCOMPARE(r.salidas.size(), 1);
        QVERIFY(r.error.isEmpty());
        // value() returns a copy, so it is stored first: std::get_if needs the address of an
        // object that outlives the call.
        const tablero::Valor valor = r.salidas.value(u"tabla"_s);
        const auto *enPin = std::get_if<std::shared_ptr<tablero::Tabla>>(&valor);
        QVERIFY(enPin);
        // The output shares the very table it was given; the table is not duplicated.
        QCOMPARE(enPin->get(), t.get());
    }
};

// Needs no GUI, only a QCoreApplication; the moc include below brings in the meta-object code of
// the class declared above.
QTEST_GUILESS_MAIN(PruebaCatalogo)
#include "PruebaCatalogo.moc"
