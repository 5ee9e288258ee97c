/*
 * Checks the block that looks up table rows in a catalogue by key and appends the chosen catalogue
 * columns. Two small fixtures, a table of stops and a catalogue of machines, are wrapped in an
 * evaluation context and passed to tablero::evaluarBuscar; the tests then read the error, the
 * output table and the warning text. The fixtures mix number, double, text and empty keys on
 * purpose, because most expectations turn on which of these count as the same key. Fixtures are
 * built anew on every call, so a test may alter its own without touching another. The last test
 * checks how the block is registered in the catalogue of blocks.
 */
#include "dashboards/buscar.h"
#include "dashboards/catalogo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;


namespace {

// Returns null both when the result has no "tabla" output and when that output holds something
// other than a table. Tests that dereference it directly first compare r.error with an empty text,
// and a failed QCOMPARE leaves the test before that point.
std::shared_ptr<tablero::Tabla> tablaDe(const tablero::Resultado &r)
{
    const auto it = r.salidas.constFind(u"tabla"_s);
    if (it == r.salidas.cend())
        return nullptr;
    const auto *t = std::get_if<std::shared_ptr<tablero::Tabla>>(&it.value());
    return t ? *t : nullptr;
}

// Stops of the machines, keyed by machine; the key comes as a number, as a
// double, as text and empty.
std::shared_ptr<tablero::Tabla> paros()
{
    // Two of the five rows have no partner in maquinas(): the empty key and 99. sinPareja starts
    // at 2 rather than 0 so that a test can tell adding from overwriting: 2 brought in plus 2
    // found here gives 4.
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"scada.paros"_s;
    t->columnas = {{u"maquina"_s, TipoColumna::numero}, {u"minutos"_s, TipoColumna::numero}};
    t->renglones = {{7, 10}, {8.0, 20}, {u"9"_s, 30}, {QVariant(), 40}, {99, 50}};
    // Key 7 does exist in the catalogue, so an empty brought cell in this earlier row shows that
    // such rows are not looked up.
    t->anteriores = {{7, 5}};
    t->completa = false;
    t->sinPareja = 2;
    return t;
}

// The machines' catalogue, keyed by text; the last row is short.
std::shared_ptr<tablero::Tabla> maquinas()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"planta.maquinas"_s;
    // The key is declared as text here and as a number in paros(), so each match has to cross
    // types.
    t->columnas = {{u"id"_s, TipoColumna::texto},
                   {u"nombre"_s, TipoColumna::texto},
                   {u"linea"_s, TipoColumna::numero}};
    // The two rows with an empty key must never pair with the empty key in paros(); if they did,
    // "Sin llave" or "Otra sin llave" would show up in the result. The last row has a numeric 9 as
    // its key and lacks the linea cell.
    t->renglones = {{u"7"_s, u"Prensa"_s, 1}, {u"8"_s, u"Torno"_s, 2}, {u""_s, u"Sin llave"_s, 3},
                    {QVariant(), u"Otra sin llave"_s, 4}, {9, u"Fresa"_s}};
    return t;
}

// The default arguments are evaluated on each call, so a test that passes no tables still gets its
// own fresh pair. The node id "b1" is what the result table is expected to be called.
tablero::Contexto contexto(const QJsonObject &params, const std::shared_ptr<tablero::Tabla> &tabla = paros(),
                           const std::shared_ptr<tablero::Tabla> &catalogo = maquinas())
{
    tablero::Contexto c;
    c.nodoId = u"b1"_s;
    // An input pin holds a list of values, hence the extra braces around a single table.
    c.entradas.insert(u"tabla"_s, {tablero::Valor(tabla)});
    c.entradas.insert(u"catalogo"_s, {tablero::Valor(catalogo)});
    c.params = params;
    return c;
}

// Takes any JSON value because the block accepts the columns either as an array or as one plain
// text, and the tests use both forms.
QJsonObject params(const QJsonValue &columnas)
{
    return {{u"llave"_s, u"maquina"_s}, {u"llaveCatalogo"_s, u"id"_s}, {u"columnas"_s, columnas}};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without running as a test itself.
class PruebaBuscar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parejas()
    {
        // Held in a variable so the end of the test can check that the evaluation worked on a copy
        // of the rows.
        const auto entrada = paros();
        // "nombre" is asked for twice, yet it must be brought once: the result has four columns,
        // the table's two plus nombre and linea.
        const tablero::Resultado r =
            tablero::evaluarBuscar(contexto(params(QJsonArray{u"nombre"_s, u"linea"_s, u"nombre"_s}), entrada));
        QCOMPARE(r.error, QString());
        const auto t = tablaDe(r);
        QVERIFY(t);
        QCOMPARE(t->nombre, u"b1"_s);
        // The table's own columns come first, then the brought ones in the order asked for, with
        // the type they have in the catalogue.
        QCOMPARE(t->columnas, (QList<tablero::Columna>{{u"maquina"_s, TipoColumna::numero},
                                                        {u"minutos"_s, TipoColumna::numero},
                                                        {u"nombre"_s, TipoColumna::texto},
                                                        {u"linea"_s, TipoColumna::numero}}));
        // 7, 7.0 and "7" all find "7"; the short catalogue row brings an
        // empty cell.
        QCOMPARE(t->renglones, (QList<QVariantList>{{7, 10, u"Prensa"_s, 1},
                                                     {8.0, 20, u"Torno"_s, 2},
                                                     {u"9"_s, 30, u"Fresa"_s, QVariant()},
                                                     {QVariant(), 40, QVariant(), QVariant()},
                                                     {99, 50, QVariant(), QVariant()}}));
        // The earlier row is only widened to four cells; "Prensa" is not filled in although 7 has
        // a partner.
        QCOMPARE(t->anteriores, (QList<QVariantList>{{7, 5, QVariant(), QVariant()}}));
        // An incomplete input must give a result that is still marked as incomplete.
        QVERIFY(!t->completa);
        // The counter accumulates, 2 from the input plus 2 from this lookup, while the warning
        // below speaks only of the 2 rows of this lookup.
        QCOMPARE(t->sinPareja, 4);
        // Comparing the whole map also proves that the view holds nothing but the warning.
        QCOMPARE(r.vista, (QVariantMap{{u"aviso"_s, u"2 renglones no tienen pareja en el catálogo."_s}}));
        // The input stays as it was.
        QCOMPARE(entrada->renglones.first().size(), 2);
        QCOMPARE(entrada->sinPareja, 2);
    }

    void unoSinPareja()
    {
        auto t = paros();
        // Index 3 is the row with the empty key. Without it, 99 is the only row left without a
        // partner, which leads to the singular wording of the warning.
        t->renglones.removeAt(3);
        t->sinPareja = 0;
        // The column is given as a plain text here instead of an array.
        const tablero::Resultado r = tablero::evaluarBuscar(contexto(params(u"nombre"_s), t));
        QCOMPARE(r.error, QString());
        QCOMPARE(tablaDe(r)->sinPareja, 1);
        QCOMPARE(r.vista, (QVariantMap{{u"aviso"_s, u"1 renglón no tiene pareja en el catálogo."_s}}));
    }

    void todosConPareja()
    {
        auto t = paros();
        // Both keys are in the catalogue, 7 as text and 9 as a number.
        t->renglones = {{7, 1}, {9, 2}};
        const tablero::Resultado r = tablero::evaluarBuscar(contexto(params(u"nombre"_s), t));
        QCOMPARE(r.error, QString());
        // There is no warning even though the counter below is 2: that count came with the input
        // and this lookup added nothing to it.
        QVERIFY(r.vista.isEmpty());
        QCOMPARE(tablaDe(r)->sinPareja, 2);
    }

    void catalogoVacio()
    {
        auto vacio = maquinas();
        vacio->renglones.clear();
        const tablero::Resultado r = tablero::evaluarBuscar(contexto(params(u"nombre"_s), paros(), vacio));
        QCOMPARE(r.error, QString());
        // An empty catalogue is not an error. The 5 rows all lack a partner, and they are added to
        // the 2 that the input brought.
        QCOMPARE(tablaDe(r)->sinPareja, 2 + 5);
        QCOMPARE(r.vista.value(u"aviso"_s), QVariant(u"5 renglones no tienen pareja en el catálogo."_s));
    }

    void sinColumnasQueTraer()
    {
        const tablero::Resultado r = tablero::evaluarBuscar(contexto(params(QJsonArray())));
        QCOMPARE(r.error, QString());
        const auto t = tablaDe(r);
        QCOMPARE(t->columnas.size(), 2);
        // With nothing to bring, the rows keep their two cells, but the keys are still looked up,
        // so the warning about the empty key and 99 appears all the same.
        QCOMPARE(t->renglones, paros()->renglones);
        QCOMPARE(r.vista.value(u"aviso"_s), QVariant(u"2 renglones no tienen pareja en el catálogo."_s));
    }

    // A brought column whose name is taken gets the suffix "(catálogo)", and if that is taken too,
    // a number starting at 2. The column "nuevas" lists the names expected after the table's own.
    void nombresRepetidos_data()
    {
        QTest::addColumn<QStringList>("tiene");
        QTest::addColumn<QStringList>("nuevas");
        QTest::addRow("libre") << QStringList{u"maquina"_s} << QStringList{u"nombre"_s, u"linea"_s};
        QTest::addRow("una vez") << QStringList{u"maquina"_s, u"nombre"_s}
                                 << QStringList{u"nombre (catálogo)"_s, u"linea"_s};
        QTest::addRow("dos veces") << QStringList{u"maquina"_s, u"nombre"_s, u"nombre (catálogo)"_s}
                                   << QStringList{u"nombre (catálogo) 2"_s, u"linea"_s};
        // Each name looks for its own first free number: nombre finds "(catálogo)" and 2 taken and
        // ends at 3, while linea finds only "(catálogo)" taken and ends at 2.
        QTest::addRow("el número se cuenta por columna")
            << QStringList{u"maquina"_s, u"nombre"_s, u"nombre (catálogo)"_s, u"nombre (catálogo) 2"_s, u"linea"_s,
                           u"linea (catálogo)"_s}
            << QStringList{u"nombre (catálogo) 3"_s, u"linea (catálogo) 2"_s};
    }

    void nombresRepetidos()
    {
        QFETCH(QStringList, tiene);
        QFETCH(QStringList, nuevas);
        auto t = std::make_shared<tablero::Tabla>();
        // Every column is declared as text, so the numeric type expected of the last brought
        // column can only come from the catalogue.
        for (const QString &nombre : tiene)
            t->columnas.append({nombre, TipoColumna::texto});
        // The row has one cell however many columns the table has, so the brought cells must start
        // at the table's width and not at the row's end; mid(tiene.size()) below relies on that.
        t->renglones = {{7}};
        const tablero::Resultado r =
            tablero::evaluarBuscar(contexto(params(QJsonArray{u"nombre"_s, u"linea"_s}), t));
        QCOMPARE(r.error, QString());
        const auto salida = tablaDe(r);
        QStringList obtenidas;
        for (qsizetype i = tiene.size(); i < salida->columnas.size(); ++i)
            obtenidas.append(salida->columnas.at(i).nombre);
        QCOMPARE(obtenidas, nuevas);
        QCOMPARE(salida->columnas.last().tipo, TipoColumna::numero);
        QCOMPARE(salida->renglones.first().mid(tiene.size()), (QVariantList{u"Prensa"_s, 1}));
    }

    // A row shorter than its table gets empty cells up to the table's width
    // before the brought ones, so these land under their own columns.
    void renglonesCortos()
    {
        auto t = paros();
        // The third column sets the table's width to 3, so the brought cell belongs at index 3 in
        // every row.
        t->columnas.append({u"turno"_s, TipoColumna::texto});
        // The row {8} still has its key and finds "Torno"; the row without cells has no key and
        // counts as the single one without a partner.
        t->renglones = {{7, 10, u"A"_s}, {8}, {}};
        t->anteriores = {{7}};
        const tablero::Resultado r = tablero::evaluarBuscar(contexto(params(u"nombre"_s), t));
        QCOMPARE(r.error, QString());
        const auto salida = tablaDe(r);
        QCOMPARE(salida->renglones, (QList<QVariantList>{{7, 10, u"A"_s, u"Prensa"_s},
                                                          {8, QVariant(), QVariant(), u"Torno"_s},
                                                          {QVariant(), QVariant(), QVariant(), QVariant()}}));
        QCOMPARE(salida->anteriores, (QList<QVariantList>{{7, QVariant(), QVariant(), QVariant()}}));
        QCOMPARE(r.vista.value(u"aviso"_s), QVariant(u"1 renglón no tiene pareja en el catálogo."_s));
    }

    // Each row gives the block's parameters, the catalogue's rows and the expected error, where an
    // empty text means success. Several rows contain two problems at once to pin down which one is
    // reported.
    void errores_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QList<QVariantList>>("filasCatalogo");
        QTest::addColumn<QString>("error");
        const QList<QVariantList> bien = maquinas()->renglones;
        QTest::addRow("sin llave") << QJsonObject{{u"llaveCatalogo"_s, u"id"_s}} << bien
                                   << u"Elige la llave de las dos tablas."_s;
        QTest::addRow("sin llave del catálogo") << QJsonObject{{u"llave"_s, u"maquina"_s}} << bien
                                                << u"Elige la llave de las dos tablas."_s;
        // Neither key column exists, and the message names the table's one, which is therefore
        // checked before the catalogue's.
        QTest::addRow("llave que no está")
            << QJsonObject{{u"llave"_s, u"equipo"_s}, {u"llaveCatalogo"_s, u"codigo"_s}} << bien
            << u"Ya no existe la columna equipo."_s;
        // The name is compared as written, so the blank after "maquina" makes it another column
        // and also shows up before the full stop of the message.
        QTest::addRow("llave con blancos no se recorta")
            << QJsonObject{{u"llave"_s, u"maquina "_s}, {u"llaveCatalogo"_s, u"id"_s}} << bien
            << u"Ya no existe la columna maquina ."_s;
        QTest::addRow("llave del catálogo que no está")
            << QJsonObject{{u"llave"_s, u"maquina"_s}, {u"llaveCatalogo"_s, u"codigo"_s}} << bien
            << u"Ya no existe la columna codigo."_s;
        // Both area and zona are missing; only the first one in the order asked for is named.
        QTest::addRow("columna traída que no está") << params(QJsonArray{u"nombre"_s, u"area"_s, u"zona"_s}) << bien
                                                    << u"Ya no existe la columna area."_s;
        // The number 2 and the text "2" are the same key, so this catalogue would give two
        // partners for one row and is refused.
        QTest::addRow("llave repetida") << params(u"nombre"_s)
                                        << QList<QVariantList>{{1, u"a"_s}, {2, u"b"_s}, {u"2"_s, u"c"_s}}
                                        << u"La llave se repite en el catálogo."_s;
        QTest::addRow("repetida como número y doble") << params(u"nombre"_s)
                                                      << QList<QVariantList>{{3}, {3.0}}
                                                      << u"La llave se repite en el catálogo."_s;
        // An empty text, an empty QVariant and a row without cells are all empty keys. They never
        // match anything, so having several of them is no ambiguity.
        QTest::addRow("llaves vacías repetidas no cuentan")
            << params(u"nombre"_s) << QList<QVariantList>{{1, u"a"_s}, {u""_s}, {QVariant()}, {}, {u""_s}}
            << QString();
        // The key 1 is repeated and zona does not exist; the missing column wins.
        QTest::addRow("las columnas antes que las llaves repetidas")
            << params(u"zona"_s) << QList<QVariantList>{{1}, {1}} << u"Ya no existe la columna zona."_s;
    }

    void errores()
    {
        // This local hides the helper function params() for the rest of the test.
        QFETCH(QJsonObject, params);
        QFETCH(QList<QVariantList>, filasCatalogo);
        QFETCH(QString, error);
        auto catalogo = maquinas();
        catalogo->renglones = filasCatalogo;
        const tablero::Resultado r = tablero::evaluarBuscar(contexto(params, paros(), catalogo));
        QCOMPARE(r.error, error);
        // Checks both directions: a failure gives no outputs at all, and a success gives some.
        QCOMPARE(r.salidas.isEmpty(), !error.isEmpty());
    }

    void faltanTablas()
    {
        tablero::Contexto c = contexto(params(u"nombre"_s));
        c.entradas.remove(u"catalogo"_s);
        QCOMPARE(tablero::evaluarBuscar(c).error, u"Falta conectar el catálogo."_s);
        // A single column connected where a whole table is expected is treated as if nothing were
        // connected.
        c.entradas.insert(u"catalogo"_s, {tablero::ColumnaDeTabla{maquinas(), 0}});
        QCOMPARE(tablero::evaluarBuscar(c).error, u"Falta conectar el catálogo."_s);
        // Now both inputs are unusable, and the table is the one reported first.
        c.entradas.remove(u"tabla"_s);
        QCOMPARE(tablero::evaluarBuscar(c).error, u"Falta conectar una tabla."_s);
    }

    void registro()
    {
        const tablero::DefBloque *d = tablero::buscarBloque(u"buscar"_s);
        QVERIFY(d);
        QCOMPARE(d->nombre, u"Buscar en catálogo"_s);
        QCOMPARE(d->entradas.size(), 2);
        QCOMPARE(d->entradas.at(1).id, u"catalogo"_s);
        QCOMPARE(d->entradas.at(1).nombre, u"Catálogo"_s);
        QCOMPARE(d->entradas.at(1).tipo, u"tabla"_s);
        QVERIFY(!d->entradas.at(1).opcional);
        QStringList ids;
        for (const tablero::ParamDef &p : d->params)
            ids.append(p.id);
        QCOMPARE(ids, (QStringList{u"llave"_s, u"llaveCatalogo"_s, u"columnas"_s}));
        QCOMPARE(d->params.last().clase, u"columnas"_s);
        // The schema already holds nombre, which the parameters below ask for as well.
        const QJsonArray esquema{QJsonObject{{u"nombre"_s, u"maquina"_s}}, QJsonObject{{u"nombre"_s, u"nombre"_s}}};
        QStringList pines;
        // The pins follow the schema and then the requested columns: nombre is not repeated, linea
        // is added and the empty name gives no pin.
        for (const tablero::PinDef &p :
             d->salidas(QJsonObject{{u"columnas"_s, QJsonArray{u"nombre"_s, u"linea"_s, u""_s}}}, esquema))
            pines.append(p.id);
        QCOMPARE(pines, (QStringList{u"tabla"_s, u"col:maquina"_s, u"col:nombre"_s, u"col:linea"_s}));
    }
};

// Runs the tests on a QCoreApplication, with no GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(PruebaBuscar)
#include "PruebaBuscar.moc"
