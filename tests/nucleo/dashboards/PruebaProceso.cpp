/*
 * Exercises the block registered as "proceso", which turns a machine's counter history into a
 * cycle time, piece totals, current state and station, and also tests the helper functions around
 * it. Small builders make a fresh table on each call, contexto() cables one into the "datos"
 * input, and evaluar() looks the block up and runs it. The tests then read the result's vista map
 * and, through flujo(), its text output. State and machine catalogues are optional extra inputs
 * that a test inserts into the context before evaluating. Since no table is shared, a test may
 * alter its own rows or flags without affecting another.
 */
#include "dashboards/catalogo.h"
#include "dashboards/proceso.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;

// The value that travels through a block's pins is also a test data type here: oee_data declares a
// column of QList<tablero::Valor>.
Q_DECLARE_METATYPE(tablero::Valor)

namespace {

using Renglones = QList<QVariantList>;

// The date is fixed, so two calls differ just by their time of day and the expected seconds follow
// from the hours and minutes passed in.
QVariant hora(int h, int m)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m));
}

// True for an explicit null stored in the view. A key that is absent yields an invalid QVariant,
// whose type is different, so this check also proves that the block did write the entry.
bool esNulo(const QVariant &v)
{
    return v.typeId() == QMetaType::Nullptr;
}

// A machine's history: time, good and bad counters, state, station.
std::shared_ptr<tablero::Tabla> maquina(const Renglones &renglones, const Renglones &anteriores = {})
{
    // Tests address cells by position: 3 is the state and 4 the station, so reordering these
    // columns breaks estado() and inicialCatalogo(). Rows may be shorter than the column list;
    // several cases pass just time and counters.
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"pi.prensa"_s;
    t->columnas = {{u"ts"_s, TipoColumna::fecha},
                   {u"piezas_buenas"_s, TipoColumna::numero},
                   {u"piezas_malas"_s, TipoColumna::numero},
                   {u"estado_plc"_s, TipoColumna::numero},
                   {u"estacion_id"_s, TipoColumna::texto}};
    t->renglones = renglones;
    t->anteriores = anteriores;
    return t;
}

// The worked example: 98 good before the window, then five readings a minute
// apart; the 08:01 reading is in state 2.
Renglones anteriorEjemplo()
{
    // The good counter stands at 98, so the first row of the window is worth 100 - 98 = 2 pieces.
    return {{hora(7, 59), 98, 0, 1, u"E1"_s}};
}

Renglones ventanaEjemplo()
{
    // Counting good and bad together, the rows make 2, 3, 0, 2 and 0 pieces. The last row that
    // produces is 08:03, not 08:04, which is what fixes the end of the cycle.
    return {{hora(8, 0), 100, 0, 1, u"E1"_s},
            {hora(8, 1), 102, 1, 2, u"E1"_s},
            {hora(8, 2), 102, 1, 1, u"E1"_s},
            {hora(8, 3), 104, 1, 1, u"E1"_s},
            {hora(8, 4), 104, 1, 1, u"E1"_s}};
}

// Codes as text, while the machine reports numbers.
std::shared_ptr<tablero::Tabla> estados()
{
    // Code "2" appears twice so that a test can prove the first row wins. The row with a null code
    // must not be matched by a machine that reports no state.
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"codigo"_s, TipoColumna::texto}, {u"nombre"_s, TipoColumna::texto},
                   {u"clase"_s, TipoColumna::texto}};
    t->renglones = {{u"1"_s, u"Operando"_s, u"operacion"_s},
                    {u"2"_s, u"Paro"_s, u"perdida"_s},
                    {u"2"_s, u"Repetido"_s, u"operacion"_s},
                    {QString(), u"Sin código"_s, u"operacion"_s}};
    return t;
}

std::shared_ptr<tablero::Tabla> maquinas()
{
    // E1 is repeated, and its first row lacks the last cell. That one fixture covers both the
    // choice between duplicates and the filling of a short row.
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"estacion_id"_s, TipoColumna::texto}, {u"inicial"_s, TipoColumna::numero},
                   {u"linea"_s, TipoColumna::texto}};
    t->renglones = {{u"E2"_s, 5, u"L1"_s}, {u"E1"_s, 12}, {u"E1"_s, 99, u"L9"_s}};
    return t;
}

tablero::Contexto contexto(const std::shared_ptr<tablero::Tabla> &datos, const QJsonObject &params = {})
{
    // With a null table the "datos" input is left out altogether, which lets sinTabla() put
    // something else there. The node id "p1" is the text the tests later expect on the flow
    // output.
    tablero::Contexto c;
    c.nodoId = u"p1"_s;
    c.params = params;
    if (datos)
        c.entradas.insert(u"datos"_s, {tablero::Valor(datos)});
    return c;
}

tablero::Resultado evaluar(const tablero::Contexto &c)
{
    // Dereferences the lookup directly, so the block must be registered under this name;
    // registro() is the test that checks it.
    return tablero::buscarBloque(u"proceso"_s)->evaluar(c);
}

QString flujo(const tablero::Resultado &r)
{
    const tablero::Valor v = r.salidas.value(u"flujo"_s);
    const auto *t = std::get_if<QString>(&v);
    // The fallback text can't be mistaken for a node id or an empty string, so a missing output or
    // one of another type shows up plainly in the failed comparison.
    return t ? *t : u"(sin texto)"_s;
}

} // namespace

// QTest runs each private slot as a test, and a slot named like another plus _data supplies its
// rows. The names in addColumn must match the QFETCH variables, and so must the types. The class
// has no members, so the tests don't depend on their order.
class PruebaProceso : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registro()
    {
        const tablero::DefBloque *d = tablero::buscarBloque(u"proceso"_s);
        QVERIFY(d && d->evaluar && d->salidas);
        QStringList ids;
        for (const tablero::ParamDef &p : d->params)
            ids.append(p.id);
        // The comparison is exact in content and order, so adding, renaming or moving a parameter
        // of the block means updating this list.
        QCOMPARE(ids, (QStringList{u"piezasCiclo"_s, u"colTs"_s, u"colBuenas"_s, u"colMalas"_s, u"colEstado"_s,
                                   u"colEstacion"_s, u"colCodigo"_s, u"colNombre"_s, u"colClase"_s,
                                   u"claseOperacion"_s}));
        // The process block offers its cycle size, then the machine's columns in the machine's order.
        QStringList maquina;
        for (const tablero::ParamDef &p : tablero::paramsMaquina())
            maquina.append(p.id);
        QCOMPARE(maquina.size(), 9);
        // Dropping the first id leaves the nine machine parameters. This holds the block to the
        // same list that paramsMaquina() gives, instead of a copy that could drift.
        QCOMPARE(ids.mid(1), maquina);
        QCOMPARE(tablero::defectoParam(d->params, u"piezasCiclo"_s), QVariant(5));
        QCOMPARE(tablero::defectoParam(d->params, u"colEstado"_s).toString(), u"estado_plc"_s);
        // An id without a definition gives an invalid QVariant, which a caller can tell from a
        // default that is an empty string.
        QVERIFY(!tablero::defectoParam(d->params, u"nada"_s).isValid());
        // The parameters passed are arbitrary: the block must declare its single "flujo" output
        // whatever they contain.
        const QList<tablero::PinDef> salidas = d->salidas(QJsonObject{{u"x"_s, 1}}, {});
        QCOMPARE(salidas.size(), 1);
        QCOMPARE(salidas.first().id, u"flujo"_s);
        QCOMPARE(salidas.first().tipo, u"flujo"_s);
    }

    void ejemploTrabajado_data()
    {
        QTest::addColumn<bool>("conCatalogo");
        QTest::addColumn<double>("ciclo");
        QTest::addRow("sin catálogo") << false << 36.0;
        // The 08:01 row does not operate: 120 of the 180 seconds count.
        QTest::addRow("con catálogo de estados") << true << 24.0;
    }

    void ejemploTrabajado()
    {
        QFETCH(bool, conCatalogo);
        QFETCH(double, ciclo);
        tablero::Contexto c = contexto(maquina(ventanaEjemplo(), anteriorEjemplo()));
        if (conCatalogo)
            c.entradas.insert(u"estados"_s, {tablero::Valor(estados())});
        const tablero::Resultado r = evaluar(c);
        QVERIFY(r.error.isEmpty());
        QCOMPARE(flujo(r), u"p1"_s);
        QCOMPARE(r.vista.value(u"tipo"_s).toString(), u"proceso"_s);
        // The cycle runs from 08:00 to 08:03. The rows after the start make 3 + 0 + 2 = 5 pieces,
        // and the start row's own 2 are left out. Hence 180 s / 5 = 36, or 120 s / 5 = 24 once the
        // state catalogue discounts a minute.
        QCOMPARE(r.vista.value(u"cicloSeg"_s).toDouble(), ciclo);
        // Good pieces cover the whole window, not just the cycle: 104 - 98 = 6. With the 1 bad
        // piece they match the 7 pieces found row by row.
        QCOMPARE(r.vista.value(u"buenas"_s).toDouble(), 6.0);
        QCOMPARE(r.vista.value(u"malas"_s).toDouble(), 1.0);
        QCOMPARE(r.vista.value(u"estacion"_s).toString(), u"E1"_s);
        // The code keeps the number the machine reported, while the name is text: without a
        // catalogue it falls back to the code written out, "1", and the class stays empty.
        QCOMPARE(r.vista.value(u"estadoCodigo"_s), QVariant(1));
        QCOMPARE(r.vista.value(u"estadoNombre"_s).toString(), conCatalogo ? u"Operando"_s : u"1"_s);
        QCOMPARE(r.vista.value(u"estadoClase"_s).toString(), conCatalogo ? u"operacion"_s : QString());
        // The data time comes from the last row, 08:04, even though that row made no pieces and
        // lies after the end of the cycle.
        QCOMPARE(r.vista.value(u"horaDato"_s).toString(), hora(8, 4).toDateTime().toString(Qt::ISODate));
        QCOMPARE(r.vista.value(u"senal"_s), QVariant(QString()));
        QCOMPARE(r.vista.value(u"cuello"_s), QVariant(false));
        // With nothing cabled to "oee" the entry is still present, as a null; likewise the machine
        // catalogue entry is an empty map and not a missing key.
        QVERIFY(esNulo(r.vista.value(u"oee"_s)));
        QCOMPARE(r.vista.value(u"_periodoFijo"_s), QVariant(true));
        QCOMPARE(r.vista.value(u"_inicialCatalogo"_s), QVariant(QVariantMap()));
    }

    // cicloSeg (a negative number: null) and buenas.
    void ciclo_data()
    {
        QTest::addColumn<Renglones>("anteriores");
        QTest::addColumn<Renglones>("ventana");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<double>("ciclo");
        QTest::addColumn<double>("buenas");

        // An empty column name switches the bad counter off, so these first cases depend on the
        // good counter alone.
        const QJsonObject sinMalas{{u"colMalas"_s, u""_s}};
        const Renglones diez{{hora(8, 0), 10, 0}, {hora(8, 1), 12, 0}, {hora(8, 2), 15, 0}};
        // The first reading serves as the start: 5 pieces in 120 s.
        QTest::addRow("10 12 15 sin anterior") << Renglones() << diez << sinMalas << 24.0 << 15.0;
        // It made no pieces, so it cannot start the cycle.
        QTest::addRow("10 12 15 tras un 10") << Renglones{{hora(7, 0), 10, 0}} << diez << sinMalas << -1.0 << 5.0;

        // Takes a QJsonValue so that the same helper can pass numbers, text and an explicit null,
        // which the block treats differently.
        const auto conCiclo = [](const QJsonValue &v) { return QJsonObject{{u"piezasCiclo"_s, v}}; };
        const Renglones a = anteriorEjemplo();
        const Renglones v = ventanaEjemplo();
        QTest::addRow("piezasCiclo ausente") << a << v << QJsonObject() << 36.0 << 6.0;
        // A size of zero, a negative one, one above 10^9 or text that isn't a number gives a null
        // cycle without an error, and the good total is unaffected. Exactly 10^9 ends in null too,
        // because the window holds 7 pieces.
        QTest::addRow("piezasCiclo 0") << a << v << conCiclo(0) << -1.0 << 6.0;
        QTest::addRow("piezasCiclo -3") << a << v << conCiclo(-3) << -1.0 << 6.0;
        QTest::addRow("piezasCiclo sobre 10^9") << a << v << conCiclo(1000000001.0) << -1.0 << 6.0;
        QTest::addRow("piezasCiclo 10^9 nunca se junta") << a << v << conCiclo(1000000000.0) << -1.0 << 6.0;
        QTest::addRow("piezasCiclo texto") << a << v << conCiclo(u"cinco"_s) << -1.0 << 6.0;
        // Numeric text is accepted even with spaces around it, so the result equals that of the
        // default 5.
        QTest::addRow("piezasCiclo texto numérico") << a << v << conCiclo(u" 5 "_s) << 36.0 << 6.0;
        // An explicit null isn't the same as an absent parameter: absent falls back to 5 and gives
        // 36, null gives no cycle.
        QTest::addRow("piezasCiclo null") << a << v << conCiclo(QJsonValue::Null) << -1.0 << 6.0;
        // 2.7 is 2: 08:01 made 3 pieces and already closes 2 from 08:03.
        QTest::addRow("piezasCiclo 2.7") << a << v << conCiclo(2.7) << 60.0 << 6.0;

        // The added rows at 08:30 and 09:00 repeat the counters. If idle time at the tail were
        // counted, the cycle would stretch far beyond 36 s.
        Renglones cola = v;
        cola.append({hora(8, 30), 104, 1, 1, u"E1"_s});
        cola.append({hora(9, 0), 104, 1, 1, u"E1"_s});
        QTest::addRow("renglones finales sin piezas") << a << cola << QJsonObject() << 36.0 << 6.0;
        QTest::addRow("un solo renglón") << a << Renglones{v.first()} << QJsonObject() << -1.0 << 2.0;
        Renglones primero = v;
        // From the second row on the counters stay at 100 and 0, so the 2 pieces of the first row
        // are the whole production and there is no later row to close a cycle.
        for (qsizetype i = 1; i < primero.size(); ++i)
            primero[i] = {primero[i][0], 100, 0, 1};
        QTest::addRow("solo produce el primero") << a << primero << QJsonObject() << -1.0 << 2.0;
        Renglones sinHora = v;
        // Row 2 lies between the start at 08:00 and the end at 08:03. Its time can't be read, so
        // the elapsed time is unknown and the cycle is null, while the counters still add up to 6.
        sinHora[2][0] = u"no es hora"_s;
        QTest::addRow("hora inválida entre inicio y fin") << a << sinHora << QJsonObject() << -1.0 << 6.0;
        Renglones horaFuera = v;
        // Row 4 comes after the end at 08:03, so its missing time doesn't enter the sum and the 36
        // s stand.
        horaFuera[4][0] = QVariant();
        QTest::addRow("hora inválida después del fin") << a << horaFuera << QJsonObject() << 36.0 << 6.0;
        QTest::addRow("ventana vacía con anterior") << a << Renglones() << QJsonObject() << -1.0 << 0.0;
        // A counter that goes down started again, and its 3 count whole.
        const Renglones reinicio{{hora(8, 0), 100, 0}, {hora(8, 1), 103, 0}, {hora(8, 2), 3, 0}, {hora(8, 3), 4, 0}};
        // The rows make 2, 3, 3 and 1 pieces, 9 in total. Going back from 08:03, 1 + 3 = 4 falls
        // short of 5 and adding 3 gives 7, so the cycle divides 180 s by the 7 pieces gathered,
        // not by the 5 requested.
        QTest::addRow("reinicio del contador") << a << reinicio << QJsonObject() << 180.0 / 7 << 9.0;
        const Renglones textos{{hora(8, 0), u"100"_s, 0}, {hora(8, 1), 102, 0}, {hora(8, 2), 105, 0}};
        // The text is no reading: the first row made nothing and cannot start.
        QTest::addRow("texto en el contador") << a << textos << QJsonObject() << -1.0 << 7.0;
        const Renglones iguales{{hora(8, 0), 100, 0}, {hora(8, 0), 105, 0}};
        // Enough pieces are gathered, 5 after a start that made 2, but no time passes between the
        // rows, so the result is null and not a cycle of 0 s.
        QTest::addRow("misma hora") << a << iguales << QJsonObject() << -1.0 << 7.0;
    }

    void ciclo()
    {
        QFETCH(Renglones, anteriores);
        QFETCH(Renglones, ventana);
        QFETCH(QJsonObject, params);
        QFETCH(double, ciclo);
        QFETCH(double, buenas);
        const tablero::Resultado r = evaluar(contexto(maquina(ventana, anteriores), params));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        // The data table has no way to write a null in a double column, so a negative number
        // stands for it; a real cycle is not negative.
        if (ciclo < 0)
            QVERIFY2(esNulo(r.vista.value(u"cicloSeg"_s)), qPrintable(r.vista.value(u"cicloSeg"_s).toString()));
        else
            QCOMPARE(r.vista.value(u"cicloSeg"_s).toDouble(), ciclo);
        QCOMPARE(r.vista.value(u"buenas"_s), QVariant(buenas));
    }

    void piezasPorRenglon_data()
    {
        // NaN plays two parts: inside a list it is a row without a number, and as an earlier
        // reading it means there is none.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QList<double>>("buenas");
        QTest::addColumn<double>("buenaAnterior");
        QTest::addColumn<QList<double>>("malas");
        QTest::addColumn<double>("malaAnterior");
        QTest::addColumn<QList<double>>("piezas");
        // Each row adds the rise of both counters: the second is (102 - 100) + (1 - 0) = 3.
        QTest::addRow("ejemplo") << QList<double>{100, 102, 102, 104, 104} << 98.0 << QList<double>{0, 1, 1, 1, 1}
                                 << 0.0 << QList<double>{2, 3, 0, 2, 0};
        QTest::addRow("sin anterior: la primera no cuenta")
            << QList<double>{10, 12, 15} << nan << QList<double>{0, 0, 0} << nan << QList<double>{0, 2, 3};
        // The first number found, 10, becomes the starting point and counts 0. The last row then
        // gives 12 - 10 = 2 good and 1 bad, 3 in all.
        QTest::addRow("la primera sin número") << QList<double>{nan, 10, 12} << nan << QList<double>{0, 0, 1} << nan
                                               << QList<double>{0, 0, 3};
        QTest::addRow("reinicio") << QList<double>{5, 2} << 4.0 << QList<double>{0, 0} << 0.0
                                  << QList<double>{1, 2};
        // After a drop the new value counts whole, here -2, but it is held at 0 so that a row
        // can't take pieces away.
        QTest::addRow("reinicio negativo no resta") << QList<double>{5, -2} << 4.0 << QList<double>{0, 0} << 0.0
                                                    << QList<double>{1, 0};
        // A list of bad counts shorter than the good one is allowed: the rows it doesn't reach add
        // nothing.
        QTest::addRow("malas más cortas") << QList<double>{1, 2} << 0.0 << QList<double>{} << nan
                                          << QList<double>{1, 1};
    }

    void piezasPorRenglon()
    {
        QFETCH(QList<double>, buenas);
        QFETCH(double, buenaAnterior);
        QFETCH(QList<double>, malas);
        QFETCH(double, malaAnterior);
        QFETCH(QList<double>, piezas);
        // Turns the NaN of the data table into the empty optional that the function takes for "no
        // earlier reading".
        const auto opcional = [](double d) { return std::isnan(d) ? std::optional<double>() : d; };
        QCOMPARE(tablero::piezasPorRenglon(buenas, opcional(buenaAnterior), malas, opcional(malaAnterior)), piezas);
    }

    void columnas_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<bool>("conEstados");
        QTest::addColumn<bool>("conMaquinas");
        QTest::addColumn<QString>("error");
        const QString elige = u"Elige las columnas del proceso."_s;
        QTest::addRow("por defecto") << QJsonObject() << true << true << QString();
        QTest::addRow("colBuenas vacía") << QJsonObject{{u"colBuenas"_s, u""_s}} << false << false << elige;
        QTest::addRow("colTs vacía") << QJsonObject{{u"colTs"_s, u""_s}} << false << false << elige;
        // A parameter that isn't text reads as empty, so the user is asked to choose the column
        // instead of being told that "3" no longer exists.
        QTest::addRow("colTs número") << QJsonObject{{u"colTs"_s, 3}} << false << false << elige;
        // The bad counter may be left without a column, but a name that is given must exist, as
        // the next case shows.
        QTest::addRow("colMalas vacía") << QJsonObject{{u"colMalas"_s, u""_s}} << false << false << QString();
        QTest::addRow("colMalas que no existe") << QJsonObject{{u"colMalas"_s, u"malas"_s}} << false << false
                                                << u"Ya no existe la columna malas."_s;
        QTest::addRow("colBuenas con otra caja") << QJsonObject{{u"colBuenas"_s, u"Piezas_buenas"_s}} << false
                                                 << false << u"Ya no existe la columna Piezas_buenas."_s;
        QTest::addRow("colEstado y colEstacion vacías")
            << QJsonObject{{u"colEstado"_s, u""_s}, {u"colEstacion"_s, u""_s}} << true << true << QString();
        // The catalogue's column names are checked just when that catalogue is cabled; the next
        // case cables it and the same parameter fails.
        QTest::addRow("colCodigo vacía sin catálogo") << QJsonObject{{u"colCodigo"_s, u""_s}} << false << true
                                                      << QString();
        QTest::addRow("colCodigo vacía con catálogo") << QJsonObject{{u"colCodigo"_s, u""_s}} << true << false
                                                      << elige;
        QTest::addRow("colClase que el catálogo no tiene") << QJsonObject{{u"colClase"_s, u"tipo"_s}} << true
                                                           << false << u"Ya no existe la columna tipo."_s;
        // The column ts does exist in the machine's table, so the first check passes and the error
        // can come just from the machine catalogue.
        QTest::addRow("colEstacion que el catálogo de máquinas no tiene")
            << QJsonObject{{u"colEstacion"_s, u"ts"_s}} << false << true << u"Ya no existe la columna ts."_s;
        // The data table's check comes first.
        QTest::addRow("dos fallos: el de los datos")
            << QJsonObject{{u"colMalas"_s, u"x"_s}, {u"colNombre"_s, u""_s}} << true << false
            << u"Ya no existe la columna x."_s;
    }

    void columnas()
    {
        QFETCH(QJsonObject, params);
        QFETCH(bool, conEstados);
        QFETCH(bool, conMaquinas);
        QFETCH(QString, error);
        tablero::Contexto c = contexto(maquina(ventanaEjemplo(), anteriorEjemplo()), params);
        if (conEstados)
            c.entradas.insert(u"estados"_s, {tablero::Valor(estados())});
        if (conMaquinas)
            c.entradas.insert(u"maquinas"_s, {tablero::Valor(maquinas())});
        const tablero::Resultado r = evaluar(c);
        QCOMPARE(r.error, error);
        if (error.isEmpty()) {
            QCOMPARE(flujo(r), u"p1"_s);
        } else {
            // An error leaves no output at all, and the view carries nothing but its type and the
            // message. No half-computed figures remain beside it.
            QVERIFY(r.salidas.isEmpty());
            QCOMPARE(r.vista, (QVariantMap{{u"tipo"_s, u"proceso"_s}, {u"error"_s, error}}));
        }
        // The fixture's bad counter does reach 1, so a 0 here proves that the column was ignored.
        if (params.value(u"colMalas"_s) == u""_s)
            QCOMPARE(r.vista.value(u"malas"_s), QVariant(0.0));
    }

    void estado_data()
    {
        QTest::addColumn<QVariant>("codigo");
        QTest::addColumn<bool>("conEstados");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QVariant>("estadoCodigo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clase");
        // Expected value for a state that is missing; the test recognises it with esNulo() instead
        // of comparing.
        const QVariant nulo = QVariant::fromValue(nullptr);
        // The machine may report its code as an integer, text or a double: all three find the
        // catalogue's "1", and the view returns the code in the form in which it arrived.
        QTest::addRow("número contra texto") << QVariant(1) << true << QJsonObject() << QVariant(1)
                                             << u"Operando"_s << u"operacion"_s;
        QTest::addRow("texto contra texto") << QVariant(u"1"_s) << true << QJsonObject() << QVariant(u"1"_s)
                                            << u"Operando"_s << u"operacion"_s;
        QTest::addRow("doble contra texto") << QVariant(1.0) << true << QJsonObject() << QVariant(1.0)
                                            << u"Operando"_s << u"operacion"_s;
        QTest::addRow("código repetido: vale el primero") << QVariant(2) << true << QJsonObject() << QVariant(2)
                                                          << u"Paro"_s << u"perdida"_s;
        // An unknown code isn't an error: its own text serves as the name and the class stays
        // empty.
        QTest::addRow("fuera del catálogo") << QVariant(7) << true << QJsonObject() << QVariant(7) << u"7"_s
                                            << QString();
        QTest::addRow("sin catálogo") << QVariant(2) << false << QJsonObject() << QVariant(2) << u"2"_s
                                      << QString();
        QTest::addRow("sin estado") << QVariant() << true << QJsonObject() << nulo << QString() << QString();
        QTest::addRow("colEstado vacía") << QVariant(1) << true << QJsonObject{{u"colEstado"_s, u""_s}} << nulo
                                         << QString() << QString();
    }

    void estado()
    {
        QFETCH(QVariant, codigo);
        QFETCH(bool, conEstados);
        QFETCH(QJsonObject, params);
        QFETCH(QVariant, estadoCodigo);
        QFETCH(QString, nombre);
        QFETCH(QString, clase);
        Renglones v = ventanaEjemplo();
        // Changes the state in the last row, the one the view reports as current.
        v.last()[3] = codigo;
        tablero::Contexto c = contexto(maquina(v, anteriorEjemplo()), params);
        if (conEstados)
            c.entradas.insert(u"estados"_s, {tablero::Valor(estados())});
        const tablero::Resultado r = evaluar(c);
        QVERIFY(r.error.isEmpty());
        if (esNulo(estadoCodigo))
            QVERIFY(esNulo(r.vista.value(u"estadoCodigo"_s)));
        else
            QCOMPARE(r.vista.value(u"estadoCodigo"_s), estadoCodigo);
        QCOMPARE(r.vista.value(u"estadoNombre"_s).toString(), nombre);
        QCOMPARE(r.vista.value(u"estadoClase"_s).toString(), clase);
        // Without the state column the catalogue cannot say what operates:
        // all the elapsed time counts.
        if (params.contains(u"colEstado"_s))
            QCOMPARE(r.vista.value(u"cicloSeg"_s), QVariant(36.0));
    }

    void ventanaVacia()
    {
        // With no rows in the window, station, state and time come from the last earlier row,
        // while the totals are 0 because nothing was made inside the window.
        const tablero::Resultado r = evaluar(contexto(maquina({}, anteriorEjemplo())));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.vista.value(u"estacion"_s).toString(), u"E1"_s);
        QCOMPARE(r.vista.value(u"estadoCodigo"_s), QVariant(1));
        QCOMPARE(r.vista.value(u"horaDato"_s).toString(), hora(7, 59).toDateTime().toString(Qt::ISODate));
        QCOMPARE(r.vista.value(u"buenas"_s), QVariant(0.0));
        QCOMPARE(r.vista.value(u"malas"_s), QVariant(0.0));
        QVERIFY(esNulo(r.vista.value(u"cicloSeg"_s)));
    }

    void sinRenglones()
    {
        // With neither window nor earlier rows there is still no error. Text entries are empty
        // strings, whereas the state code, the cycle and the oee are nulls.
        const tablero::Resultado r = evaluar(contexto(maquina({})));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.vista.value(u"estacion"_s), QVariant(QString()));
        QVERIFY(esNulo(r.vista.value(u"estadoCodigo"_s)));
        QCOMPARE(r.vista.value(u"estadoNombre"_s), QVariant(QString()));
        QCOMPARE(r.vista.value(u"horaDato"_s), QVariant(QString()));
        QVERIFY(esNulo(r.vista.value(u"cicloSeg"_s)));
        QVERIFY(esNulo(r.vista.value(u"oee"_s)));
    }

    void sinTabla()
    {
        tablero::Contexto c = contexto(nullptr);
        // A column carries a table but is not one.
        c.entradas.insert(u"datos"_s, {tablero::ColumnaDeTabla{maquina(ventanaEjemplo()), 1}});
        const tablero::Resultado r = evaluar(c);
        QVERIFY(r.error.isEmpty());
        QCOMPARE(flujo(r), u"p1"_s);
        // The map returns its keys sorted, hence this order. The exact list shows that no machine
        // figures are written when the table is missing, and that this counts as a notice under
        // "falta", not as an error.
        QCOMPARE(r.vista.keys(), (QStringList{u"cuello"_s, u"falta"_s, u"oee"_s, u"tipo"_s}));
        QCOMPARE(r.vista.value(u"falta"_s).toString(), u"Conecta la tabla de una máquina"_s);
        QVERIFY(esNulo(r.vista.value(u"oee"_s)));
    }

    void oee_data()
    {
        QTest::addColumn<QList<tablero::Valor>>("valores");
        QTest::addColumn<double>("oee");
        auto t = std::make_shared<tablero::Tabla>();
        t->columnas = {{u"oee"_s, TipoColumna::numero}};
        // The last cell is empty, so the expected 0.75 proves that the column is searched
        // backwards for a number rather than read at its final row.
        t->renglones = {{0.5}, {0.75}, {QVariant()}};
        QTest::addRow("un valor") << QList<tablero::Valor>{QVariant(0.85)} << 0.85;
        QTest::addRow("columna: su último número") << QList<tablero::Valor>{tablero::ColumnaDeTabla{t, 0}} << 0.75;
        // Text isn't converted here, unlike in piezasCiclo, where numeric text is accepted. As in
        // ciclo_data, -1 stands for null.
        QTest::addRow("texto") << QList<tablero::Valor>{QVariant(u"0.5"_s)} << -1.0;
        // The first value isn't a number, and the block doesn't move on to the 0.9 behind it.
        QTest::addRow("solo cuenta el primero") << QList<tablero::Valor>{QString(), QVariant(0.9)} << -1.0;
        QTest::addRow("nada") << QList<tablero::Valor>{} << -1.0;
    }

    void oee()
    {
        QFETCH(QList<tablero::Valor>, valores);
        QFETCH(double, oee);
        tablero::Contexto c = contexto(maquina(ventanaEjemplo()));
        // An empty list leaves the input out of the context, so the last case tests a pin that
        // isn't cabled.
        if (!valores.isEmpty())
            c.entradas.insert(u"oee"_s, valores);
        const QVariant v = evaluar(c).vista.value(u"oee"_s);
        if (oee < 0)
            QVERIFY(esNulo(v));
        else
            QCOMPARE(v, QVariant(oee));
    }

    void inicialCatalogo_data()
    {
        QTest::addColumn<QVariant>("estacion");
        QTest::addColumn<QVariantMap>("fila");
        QTest::addRow("repetida: la primera; corta: inválido")
            << QVariant(u"E1"_s)
            << QVariantMap{{u"estacion_id"_s, u"E1"_s}, {u"inicial"_s, 12}, {u"linea"_s, QVariant()}};
        QTest::addRow("otra estación") << QVariant(u"E2"_s)
                                       << QVariantMap{{u"estacion_id"_s, u"E2"_s}, {u"inicial"_s, 5},
                                                      {u"linea"_s, u"L1"_s}};
        QTest::addRow("con otra caja no") << QVariant(u"e1"_s) << QVariantMap();
        QTest::addRow("sin estación") << QVariant() << QVariantMap();
    }

    void inicialCatalogo()
    {
        QFETCH(QVariant, estacion);
        QFETCH(QVariantMap, fila);
        Renglones v = ventanaEjemplo();
        // The station looked up in the catalogue is that of the last row; the earlier rows keep E1
        // and must not influence the match.
        v.last()[4] = estacion;
        tablero::Contexto c = contexto(maquina(v));
        c.entradas.insert(u"maquinas"_s, {tablero::Valor(maquinas())});
        const QVariantMap leida = evaluar(c).vista.value(u"_inicialCatalogo"_s).toMap();
        QCOMPARE(leida, fila);
    }

    void periodoFijo_data()
    {
        QTest::addColumn<bool>("datos");
        QTest::addColumn<int>("estadosCompleta");
        QTest::addColumn<int>("maquinasCompleta");
        QTest::addColumn<bool>("fijo");
        // -1: the catalogue is not cabled.
        QTest::addRow("solo datos completos") << true << -1 << -1 << true;
        QTest::addRow("datos cortados") << false << -1 << -1 << false;
        QTest::addRow("catálogo de estados cortado") << true << 0 << -1 << false;
        QTest::addRow("catálogo de máquinas cortado") << true << 1 << 0 << false;
        QTest::addRow("todo completo") << true << 1 << 1 << true;
    }

    void periodoFijo()
    {
        QFETCH(bool, datos);
        QFETCH(int, estadosCompleta);
        QFETCH(int, maquinasCompleta);
        QFETCH(bool, fijo);
        auto d = maquina(ventanaEjemplo());
        d->completa = datos;
        tablero::Contexto c = contexto(d);
        if (estadosCompleta >= 0) {
            auto e = estados();
            e->completa = estadosCompleta == 1;
            c.entradas.insert(u"estados"_s, {tablero::Valor(e)});
        }
        if (maquinasCompleta >= 0) {
            auto m = maquinas();
            m->completa = maquinasCompleta == 1;
            c.entradas.insert(u"maquinas"_s, {tablero::Valor(m)});
        }
        QCOMPARE(evaluar(c).vista.value(u"_periodoFijo"_s), QVariant(fijo));
    }

    void textoParam_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("texto");
        QTest::addRow("ausente: su defecto") << QJsonObject() << u"colTs"_s << u"ts"_s;
        // The default applies to an absent key alone. A key that is present with an empty, numeric
        // or null value gives empty text, and that is how a user can clear a column.
        QTest::addRow("vacío se queda vacío") << QJsonObject{{u"colTs"_s, u""_s}} << u"colTs"_s << QString();
        QTest::addRow("número") << QJsonObject{{u"colTs"_s, 4}} << u"colTs"_s << QString();
        QTest::addRow("null") << QJsonObject{{u"colTs"_s, QJsonValue::Null}} << u"colTs"_s << QString();
        QTest::addRow("texto") << QJsonObject{{u"colTs"_s, u"hora"_s}} << u"colTs"_s << u"hora"_s;
        QTest::addRow("defecto numérico") << QJsonObject() << u"piezasCiclo"_s << u"5"_s;
        QTest::addRow("sin definición") << QJsonObject() << u"otro"_s << QString();
    }

    void textoParam()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QString, id);
        QFETCH(QString, texto);
        tablero::Contexto c;
        c.params = params;
        // Reads the definitions from paramsProceso(), so the expected defaults "ts" and "5" follow
        // the block's own list.
        QCOMPARE(tablero::textoParam(c, tablero::paramsProceso(), id), texto);
    }

    void ultimoNumeroAnterior()
    {
        tablero::Tabla t;
        // In column 1 the last row has no cell and the one before holds text, so the search goes
        // back to 7. In column 0 the last row itself gives 3.
        t.anteriores = {{1, 7}, {2, u"8"_s}, {3}};
        QCOMPARE(tablero::ultimoNumeroAnterior(t, 1), std::optional<double>(7));
        QCOMPARE(tablero::ultimoNumeroAnterior(t, 0), std::optional<double>(3));
        // A negative index, or one beyond the cells of the rows, gives an empty result and not a
        // read out of range.
        QCOMPARE(tablero::ultimoNumeroAnterior(t, -1), std::nullopt);
        QCOMPARE(tablero::ultimoNumeroAnterior(t, 2), std::nullopt);
    }
};

// The tests need no windows, so the generated main creates a core application without the GUI. The
// .moc include that follows is required because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(PruebaProceso)
#include "PruebaProceso.moc"
