/*
 * Checks the pass that runs after the blocks of a value stream and fills in what one block cannot
 * know alone: the stock of each inventory between two processes, the signal to the process before
 * it, the bottleneck and the removal of private keys. Most tests build the block records by hand
 * with proceso() and inventario(), cable the nodes with flujo(), run the pass through resolver()
 * and read the stock with leer(). conEvaluar() goes through the whole evaluation from tables
 * instead. The last tests use circles, long chains and 50000 processes to hold the search to its
 * limits of depth and time.
 */
#include "dashboards/evaluar.h"
#include "dashboards/flujo.h"

#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

using tablero::Cable;
using tablero::Documento;
using tablero::Nodo;
using tablero::Resultado;

// Needed for the data tables that carry documents and records. The Resultados hash needs no line
// of its own, because Qt handles a QHash once its element type is declared.
Q_DECLARE_METATYPE(tablero::Documento)
Q_DECLARE_METATYPE(tablero::Resultado)

namespace {

using Resultados = QHash<QString, Resultado>;

// Returns the processor seconds used so far by the calling thread, so just the difference between
// two calls means anything. Work handed to another thread would not be counted.
double segundosCpuFlujo()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The texts are compared exactly, and they surface in different places: kFaltaFlujo under "falta"
// in the record, kFaltaDato and kPeriodo as the error of the result, and kRevisa under "aviso"
// next to a stock of null.
const QString kFaltaFlujo = u"Conecta el flujo entre dos procesos"_s;
const QString kFaltaDato = u"Falta un dato de un bloque anterior."_s;
const QString kPeriodo = u"El inventario necesita la tabla completa o un rango fijo."_s;
const QString kRevisa = u"Revisa el inventario inicial"_s;

// A null that is present: the variant is valid and holds nullptr, unlike QVariant(), which is
// invalid. Records use it for a number that is not known, and the tests tell the two apart.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

bool esNulo(const QVariant &v)
{
    // An invalid variant is not null by this test, which is why leer() also asks for isValid().
    return v.typeId() == QMetaType::Nullptr;
}

Nodo nodo(const QString &id, const QString &tipo)
{
    Nodo n;
    n.id = id;
    n.tipo = tipo;
    // The title is the id in capitals, so it is never empty unless a test clears it, as
    // conEvaluar() does to see what a process without a title is called.
    n.titulo = id.toUpper();
    return n;
}

Cable flujo(const QString &de, const QString &a)
{
    // A flow cable joins the pin "flujo" of both ends. Cables on other pins are written out in
    // full where a test needs them.
    return {de, u"flujo"_s, a, u"flujo"_s};
}

Documento documento(const QList<Nodo> &nodos, const QList<Cable> &cables)
{
    Documento d;
    d.nodos = nodos;
    d.cables = cables;
    return d;
}

// A process record as its block leaves it.
Resultado proceso(double buenas, double malas, const QVariant &ciclo = 30.0, bool periodoFijo = true,
                  const QVariantMap &catalogo = {})
{
    Resultado r;
    // The keys that begin with "_" are notes from one block to the pass: whether the period is
    // fixed, and the catalogue row of the station. The pass reads them and must remove them before
    // the result leaves.
    r.vista = QVariantMap{{u"tipo"_s, u"proceso"_s},        {u"buenas"_s, buenas},
                          {u"malas"_s, malas},              {u"cicloSeg"_s, ciclo},
                          {u"cuello"_s, false},             {u"senal"_s, QString()},
                          {u"estacion"_s, u"E"_s},          {u"_periodoFijo"_s, periodoFijo},
                          {u"_inicialCatalogo"_s, catalogo}};
    return r;
}

Resultado inventario(const QVariant &inicial = 10.0, const QVariant &maximo = nulo(),
                     const QString &columnaInicial = {})
{
    Resultado r;
    // "_inicial" is the starting stock typed in the block, and "_columnaInicial" names a catalogue
    // column to take it from. A column name, when there is one, wins over the typed number, as
    // fallos_data() shows.
    r.vista = QVariantMap{{u"tipo"_s, u"inventario"_s}, {u"piezas"_s, nulo()},        {u"maximo"_s, maximo},
                          {u"lleno"_s, false},          {u"aviso"_s, QString()},      {u"simbolo"_s, u"triangulo"_s},
                          {u"tarjetas"_s, nulo()},      {u"_inicial"_s, inicial},     {u"_columnaInicial"_s, columnaInicial}};
    return r;
}

// 120 good before, 100 good and 5 bad after: with 10 to start, 25 in stock.
Resultados deUnaLinea()
{
    // The bad pieces of p2 were taken from the stock as well: 120 + 10 - (100 + 5) = 25. Much of
    // what follows expects this 25, so changing a number here changes those expectations.
    return {{u"p1"_s, proceso(120, 0)}, {u"p2"_s, proceso(100, 5)}, {u"i"_s, inventario()}};
}

tablero::Evaluacion resolver(const Documento &d, const Resultados &resultados)
{
    // The pass works in place on its Evaluacion. Since the records are copied into it first, the
    // caller's hash stays as it was and can be compared with the result.
    tablero::Evaluacion e;
    e.resultados = resultados;
    tablero::resolverFlujo(d, e);
    return e;
}

// The stock of "i", -1 when null; its "falta" and its error.
struct Inventario
{
    // The value -1 cannot be mistaken for a real stock, because a result below zero is turned into
    // null by the pass and so reads as -1 too.
    double piezas;
    QString falta;
    QString error;
};

Inventario leer(const tablero::Evaluacion &e, const QString &id = u"i"_s)
{
    // value() gives an empty record for an id that is not there, so a missing inventory reads as
    // -1 with no "falta" and no error. A test expecting just -1 would not notice the difference.
    const Resultado r = e.resultados.value(id);
    const QVariant piezas = r.vista.value(u"piezas"_s);
    return {esNulo(piezas) || !piezas.isValid() ? -1.0 : piezas.toDouble(), r.vista.value(u"falta"_s).toString(),
            r.error};
}

} // namespace

class PruebaFlujo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Which processes an inventory is measured between.
    void vecinos_data()
    {
        QTest::addColumn<Documento>("doc");
        QTest::addColumn<Resultados>("resultados");
        QTest::addColumn<double>("piezas");
        QTest::addColumn<QString>("falta");

        // The cases reuse these nodes and differ in cables and in which nodes the document lists.
        // The order of the cables is part of each case, since it decides between several
        // neighbours.
        const Nodo p1 = nodo(u"p1"_s, u"proceso"_s);
        const Nodo p2 = nodo(u"p2"_s, u"proceso"_s);
        const Nodo i = nodo(u"i"_s, u"inventario"_s);
        const Nodo t = nodo(u"t"_s, u"transporte"_s);
        Resultados base = deUnaLinea();

        QTest::addRow("directo") << documento({p1, i, p2}, {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"p2"_s)})
                                 << base << 25.0 << QString();
        QTest::addRow("con un transporte antes")
            << documento({p1, t, i, p2}, {flujo(u"p1"_s, u"t"_s), flujo(u"t"_s, u"i"_s), flujo(u"i"_s, u"p2"_s)})
            << base << 25.0 << QString();
        QTest::addRow("con un transporte después")
            << documento({p1, t, i, p2}, {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"t"_s), flujo(u"t"_s, u"p2"_s)})
            << base << 25.0 << QString();

        // p1 comes before p0 in the list of nodes but after it in the cables. Going by the nodes
        // would give 25, so 105 proves that the cables decide.
        Resultados dos = base;
        dos.insert(u"p0"_s, proceso(200, 0));
        const Nodo p0 = nodo(u"p0"_s, u"proceso"_s);
        // The first cable into the inventory decides: 200 + 10 - 105.
        QTest::addRow("dos cables entran: el primero")
            << documento({p1, p0, i, p2},
                         {flujo(u"p0"_s, u"i"_s), flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"p2"_s)})
            << dos << 105.0 << QString();
        // Going down, the transport cabled first leads to p3: 120 + 10 - 50.
        Resultados tres = base;
        tres.insert(u"p3"_s, proceso(50, 0));
        // The search follows the first cable to its end before it looks at the next one.
        // Preferring the nearer process would pick p2, which gives 25.
        QTest::addRow("abajo, primero el transporte")
            << documento({p1, i, t, p2, nodo(u"p3"_s, u"proceso"_s)},
                         {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"t"_s), flujo(u"i"_s, u"p2"_s),
                          flujo(u"t"_s, u"p3"_s)})
            << tres << 80.0 << QString();
        QTest::addRow("sin proceso después") << documento({p1, i}, {flujo(u"p1"_s, u"i"_s)}) << base << -1.0
                                             << kFaltaFlujo;
        // The record under "p1" is still that of a process, but the node is a supplier. The kind
        // of the node decides, so no stock is computed.
        QTest::addRow("un proveedor antes")
            << documento({nodo(u"p1"_s, u"proveedor"_s), i, p2}, {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"p2"_s)})
            << base << -1.0 << kFaltaFlujo;
        QTest::addRow("cable a otro pin no cuenta")
            << documento({p1, i, p2}, {{u"p1"_s, u"flujo"_s, u"i"_s, u"maximo"_s}, flujo(u"i"_s, u"p2"_s)})
            << base << -1.0 << kFaltaFlujo;
        QTest::addRow("cable desde otro pin no cuenta")
            << documento({p1, i, p2}, {{u"p1"_s, u"info"_s, u"i"_s, u"flujo"_s}, flujo(u"i"_s, u"p2"_s)})
            << base << -1.0 << kFaltaFlujo;
        // The results still hold a record for p1, but the document has no such node: a leftover
        // record must not stand in for a neighbour.
        QTest::addRow("cable desde un nodo que no existe")
            << documento({i, p2}, {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"p2"_s)}) << base << -1.0 << kFaltaFlujo;
        // A process without a result is found, and is not blocked (its
        // period is not fixed either: see the failures).
        QTest::addRow("proceso sin resultado")
            << documento({p1, i, p2, nodo(u"p9"_s, u"proceso"_s)},
                         {flujo(u"p9"_s, u"i"_s), flujo(u"i"_s, u"p2"_s)})
            << base << -1.0 << QString();
    }

    void vecinos()
    {
        QFETCH(Documento, doc);
        QFETCH(Resultados, resultados);
        QFETCH(double, piezas);
        QFETCH(QString, falta);
        const tablero::Evaluacion e = resolver(doc, resultados);
        const Inventario i = leer(e);
        QCOMPARE(i.piezas, piezas);
        QCOMPARE(i.falta, falta);
        // A missing neighbour is reported under "falta" alone. Warning and symbol keep what the
        // block gave them, so the inventory can still be drawn while the user finishes the cables.
        if (!falta.isEmpty()) {
            // Nothing else of the record changes.
            QCOMPARE(e.resultados.value(u"i"_s).vista.value(u"aviso"_s), QVariant(QString()));
            QCOMPARE(e.resultados.value(u"i"_s).vista.value(u"simbolo"_s), QVariant(u"triangulo"_s));
        }
    }

    void dosInventariosSeguidos()
    {
        const Documento d = documento({nodo(u"p1"_s, u"proceso"_s), nodo(u"i1"_s, u"inventario"_s),
                                       nodo(u"i2"_s, u"inventario"_s), nodo(u"p2"_s, u"proceso"_s)},
                                      {flujo(u"p1"_s, u"i1"_s), flujo(u"i1"_s, u"i2"_s), flujo(u"i2"_s, u"p2"_s)});
        Resultados r = deUnaLinea();
        // The maximum of 30 is set so that a stock computed by mistake would also send a signal to
        // p1, which the last check of this test would catch.
        r.insert(u"i1"_s, inventario(10.0, 30.0));
        r.insert(u"i2"_s, inventario(10.0, 30.0));
        const tablero::Evaluacion e = resolver(d, r);
        for (const QString &id : {u"i1"_s, u"i2"_s}) {
            // An inventory ends the search for the other one's process, since only transports are
            // passed through. The whole record is compared: the private keys go, "falta" comes in,
            // and the rest stays as the block left it.
            QVariantMap esperado = inventario(10.0, 30.0).vista;
            esperado.remove(u"_inicial"_s);
            esperado.remove(u"_columnaInicial"_s);
            esperado.insert(u"falta"_s, kFaltaFlujo);
            QCOMPARE(e.resultados.value(id).vista, esperado);
            QVERIFY(e.resultados.value(id).error.isEmpty());
        }
        QCOMPARE(e.resultados.value(u"p1"_s).vista.value(u"senal"_s).toString(), QString());
    }

    void existencias_data()
    {
        QTest::addColumn<QVariant>("inicial");
        QTest::addColumn<QVariant>("maximo");
        QTest::addColumn<double>("buenasDespues");
        QTest::addColumn<double>("piezas");
        QTest::addColumn<bool>("lleno");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("senal");
        // Reaching the maximum is enough to be full: 25 of 25 asks the process before to wait,
        // while 25 of 30 tells it to go on producing.
        QTest::addRow("25 de 25: lleno") << QVariant(10.0) << QVariant(25.0) << 100.0 << 25.0 << true << QString()
                                         << u"ESPERA"_s;
        QTest::addRow("25 de 30") << QVariant(10.0) << QVariant(30.0) << 100.0 << 25.0 << false << QString()
                                  << u"PRODUCE"_s;
        // 120 + 10 - 135 is -5, and a stock below zero can only mean a wrong starting figure. The
        // stock becomes null with a warning, no signal is sent, and the block does not count as
        // failed.
        QTest::addRow("-5: no vale") << QVariant(10.0) << QVariant(30.0) << 130.0 << -1.0 << false << kRevisa
                                     << QString();
        // 120 + 10 - 130 is exactly 0, a valid stock that gives no warning. The limit lies between
        // 0 and the numbers below it.
        QTest::addRow("justo 0") << QVariant(10.0) << QVariant(30.0) << 125.0 << 0.0 << false << QString()
                                 << u"PRODUCE"_s;
        QTest::addRow("sin máximo") << QVariant(10.0) << nulo() << 100.0 << 25.0 << false << QString() << QString();
        // Texts are not converted here: the maximum "25" counts as no maximum, so there is no
        // signal, and below an initial stock of "10" counts as not given.
        QTest::addRow("máximo que no es número") << QVariant(10.0) << QVariant(u"25"_s) << 100.0 << 25.0 << false
                                                 << QString() << QString();
        QTest::addRow("sin inicial") << nulo() << QVariant(25.0) << 100.0 << -1.0 << false << kRevisa << QString();
        QTest::addRow("inicial en texto") << QVariant(u"10"_s) << QVariant(25.0) << 100.0 << -1.0 << false
                                          << kRevisa << QString();
    }

    void existencias()
    {
        QFETCH(QVariant, inicial);
        QFETCH(QVariant, maximo);
        QFETCH(double, buenasDespues);
        QFETCH(double, piezas);
        QFETCH(bool, lleno);
        QFETCH(QString, aviso);
        QFETCH(QString, senal);
        const Documento d =
            documento({nodo(u"p1"_s, u"proceso"_s), nodo(u"i"_s, u"inventario"_s), nodo(u"p2"_s, u"proceso"_s)},
                      {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"p2"_s)});
        const tablero::Evaluacion e = resolver(
            d, {{u"p1"_s, proceso(120, 0)}, {u"p2"_s, proceso(buenasDespues, 5)}, {u"i"_s, inventario(inicial, maximo)}});
        const QVariantMap v = e.resultados.value(u"i"_s).vista;
        QCOMPARE(leer(e).piezas, piezas);
        // leer() returns -1 for null and for missing alike, so this checks that the key is still
        // there, holding null when the stock is unknown.
        QVERIFY(v.value(u"piezas"_s).isValid());
        QCOMPARE(v.value(u"lleno"_s), QVariant(lleno));
        QCOMPARE(v.value(u"aviso"_s), QVariant(aviso));
        // The signal belongs to the process before the inventory, which is the one that fills it.
        // The process after must not get one.
        QCOMPARE(e.resultados.value(u"p1"_s).vista.value(u"senal"_s).toString(), senal);
        QCOMPARE(e.resultados.value(u"p2"_s).vista.value(u"senal"_s).toString(), QString());
        QVERIFY(e.resultados.value(u"i"_s).error.isEmpty());
    }

    // One full inventory is enough, whichever comes first.
    void senalConDosInventarios_data()
    {
        QTest::addColumn<bool>("llenoPrimero");
        QTest::addRow("lleno primero") << true;
        QTest::addRow("lleno después") << false;
    }

    void senalConDosInventarios()
    {
        QFETCH(bool, llenoPrimero);
        const Nodo lleno = nodo(u"lleno"_s, u"inventario"_s);
        const Nodo holgado = nodo(u"holgado"_s, u"inventario"_s);
        // Only the order of the nodes changes between the two rows, the cables stay the same. A
        // pass that let the last inventory overwrite the signal would pass one row and fail the
        // other.
        const Documento d = documento({nodo(u"p1"_s, u"proceso"_s), llenoPrimero ? lleno : holgado,
                                       llenoPrimero ? holgado : lleno, nodo(u"p2"_s, u"proceso"_s),
                                       nodo(u"p3"_s, u"proceso"_s)},
                                      {flujo(u"p1"_s, u"lleno"_s), flujo(u"p1"_s, u"holgado"_s),
                                       flujo(u"lleno"_s, u"p2"_s), flujo(u"holgado"_s, u"p3"_s)});
        const tablero::Evaluacion e = resolver(d, {{u"p1"_s, proceso(120, 0)},
                                                   {u"p2"_s, proceso(100, 5)},
                                                   {u"p3"_s, proceso(100, 5)},
                                                   {u"lleno"_s, inventario(10.0, 20.0)},
                                                   {u"holgado"_s, inventario(10.0, 90.0)}});
        QCOMPARE(e.resultados.value(u"lleno"_s).vista.value(u"lleno"_s), QVariant(true));
        QCOMPARE(e.resultados.value(u"holgado"_s).vista.value(u"lleno"_s), QVariant(false));
        QCOMPARE(e.resultados.value(u"p1"_s).vista.value(u"senal"_s).toString(), u"ESPERA"_s);
    }

    void fallos_data()
    {
        QTest::addColumn<Resultado>("antes");
        QTest::addColumn<Resultado>("despues");
        QTest::addColumn<Resultado>("inv");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("piezas");

        // Two kinds of process that cannot be used: one that still lacks a connection, marked
        // under "falta", and one that failed with an error. The inventory answers both with the
        // same message, on either side.
        Resultado conFalta;
        conFalta.vista = {{u"tipo"_s, u"proceso"_s}, {u"falta"_s, u"Conecta la tabla de una máquina"_s}};
        Resultado conError;
        conError.error = u"Ya no existe la columna ts."_s;
        conError.vista = {{u"tipo"_s, u"proceso"_s}, {u"error"_s, conError.error}};
        // The catalogue row holds the starting stock once as a number and once as text, so one map
        // serves the cases that work and the one that does not.
        const QVariantMap catalogo{{u"estacion_id"_s, u"E2"_s}, {u"stock"_s, 10}, {u"texto"_s, u"10"_s}};

        QTest::addRow("antes con falta") << conFalta << proceso(100, 5) << inventario() << kFaltaDato << -1.0;
        QTest::addRow("después con error") << proceso(120, 0) << conError << inventario() << kFaltaDato << -1.0;
        QTest::addRow("periodo cortado antes") << proceso(120, 0, 30.0, false) << proceso(100, 5) << inventario()
                                               << kPeriodo << -1.0;
        Resultado sinPeriodo = proceso(100, 5);
        // A missing key is treated like false: a process that does not state that its period is
        // fixed cannot be used for a stock.
        sinPeriodo.vista.remove(u"_periodoFijo"_s);
        QTest::addRow("sin _periodoFijo después") << proceso(120, 0) << sinPeriodo << inventario() << kPeriodo
                                                  << -1.0;
        // The typed figure is null, so the 10 has to come from the column "stock" of the process
        // after the inventory, which gives the usual 25.
        QTest::addRow("inicial del catálogo") << proceso(120, 0) << proceso(100, 5, 30.0, true, catalogo)
                                              << inventario(nulo(), nulo(), u"stock"_s) << QString() << 25.0;
        // The typed 10 is not a fallback: once a column is named, a missing catalogue row is an
        // error, even though a number is at hand. Below, "Stock" fails for its capital letter.
        QTest::addRow("catálogo sin fila") << proceso(120, 0) << proceso(100, 5)
                                           << inventario(10.0, nulo(), u"stock"_s)
                                           << u"Conecta el catálogo de máquinas al proceso siguiente."_s << -1.0;
        QTest::addRow("catálogo sin la columna") << proceso(120, 0) << proceso(100, 5, 30.0, true, catalogo)
                                                 << inventario(10.0, nulo(), u"Stock"_s)
                                                 << u"Ya no existe la columna Stock."_s << -1.0;
        // The catalogue's row of the process before does not count.
        QTest::addRow("catálogo solo antes") << proceso(120, 0, 30.0, true, catalogo) << proceso(100, 5)
                                             << inventario(10.0, nulo(), u"stock"_s)
                                             << u"Conecta el catálogo de máquinas al proceso siguiente."_s << -1.0;
        // A text in the catalogue is no starting stock either. It ends like a typed text, as a
        // warning with a null stock and not as an error.
        QTest::addRow("inicial del catálogo en texto") << proceso(120, 0) << proceso(100, 5, 30.0, true, catalogo)
                                                       << inventario(10.0, nulo(), u"texto"_s) << QString() << -1.0;
    }

    void fallos()
    {
        QFETCH(Resultado, antes);
        QFETCH(Resultado, despues);
        QFETCH(Resultado, inv);
        QFETCH(QString, error);
        QFETCH(double, piezas);
        const Documento d =
            documento({nodo(u"p1"_s, u"proceso"_s), nodo(u"i"_s, u"inventario"_s), nodo(u"p2"_s, u"proceso"_s)},
                      {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"p2"_s)});
        const tablero::Evaluacion e = resolver(d, {{u"p1"_s, antes}, {u"p2"_s, despues}, {u"i"_s, inv}});
        const Resultado r = e.resultados.value(u"i"_s);
        QCOMPARE(r.error, error);
        // A failed inventory keeps only its kind and the error. Stock, maximum and symbol are
        // gone, so nothing can show half a record.
        if (!error.isEmpty()) {
            QCOMPARE(r.vista, (QVariantMap{{u"tipo"_s, u"inventario"_s}, {u"error"_s, error}}));
        } else {
            QCOMPARE(leer(e).piezas, piezas);
            // Here -1 stands for the null stock of leer(), and the warning must come exactly with
            // it.
            QCOMPARE(r.vista.value(u"aviso"_s).toString(), piezas < 0 ? kRevisa : QString());
        }
    }

    // An inventory that failed by itself is left as it is.
    void inventarioConErrorPropio()
    {
        const Documento d =
            documento({nodo(u"p1"_s, u"proceso"_s), nodo(u"i"_s, u"inventario"_s), nodo(u"p2"_s, u"proceso"_s)},
                      {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"p2"_s)});
        // The processes on both sides are good and would give 25, so the only thing that keeps the
        // inventory from being computed is its own earlier error.
        Resultados r = deUnaLinea();
        Resultado propio;
        propio.error = u"Esa conexión formaría un círculo sin fin."_s;
        propio.vista = {{u"tipo"_s, u"inventario"_s}, {u"error"_s, propio.error}, {u"_x"_s, 1}};
        r.insert(u"i"_s, propio);
        const tablero::Evaluacion e = resolver(d, r);
        // Being left alone does not include the private keys: they are removed from failed records
        // too, as "_x" shows.
        propio.vista.remove(u"_x"_s);
        QCOMPARE(e.resultados.value(u"i"_s).vista, propio.vista);
        QCOMPARE(e.resultados.value(u"i"_s).error, propio.error);
    }

    void sinClavesPrivadas()
    {
        const Documento d = documento({nodo(u"p1"_s, u"proceso"_s), nodo(u"i"_s, u"inventario"_s),
                                       nodo(u"p2"_s, u"proceso"_s), nodo(u"g"_s, u"barras"_s),
                                       nodo(u"suelto"_s, u"inventario"_s), nodo(u"l"_s, u"linea_tiempo"_s)},
                                      {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"p2"_s), flujo(u"p2"_s, u"l"_s)});
        Resultados r = deUnaLinea();
        Resultado grafica;
        // The rule looks at the first character of the key only, so "_propia" goes and "a_b"
        // stays. A chart takes no part in the flow, yet its record is cleaned like the others.
        grafica.vista = {{u"tipo"_s, u"barras"_s}, {u"_propia"_s, 1}, {u"a_b"_s, 2}};
        r.insert(u"g"_s, grafica);
        r.insert(u"suelto"_s, inventario());
        Resultado linea;
        linea.vista = {{u"tipo"_s, u"lineaTiempo"_s}, {u"_demanda"_s, 60.0}};
        r.insert(u"l"_s, linea);
        // A record of a node the document no longer has.
        r.insert(u"viejo"_s, proceso(1, 1));
        const tablero::Evaluacion e = resolver(d, r);
        for (auto it = e.resultados.cbegin(); it != e.resultados.cend(); ++it) {
            for (const QString &clave : it->vista.keys())
                QVERIFY2(!clave.startsWith(u'_'), qPrintable(it.key() + u" "_s + clave));
        }
        QCOMPARE(e.resultados.value(u"g"_s).vista.value(u"a_b"_s), QVariant(2));
        // The pass may change records but neither adds nor drops any, not even the one without a
        // node.
        QCOMPARE(e.resultados.size(), r.size());
    }

    void resultadoBloqueado_data()
    {
        QTest::addColumn<Resultado>("resultado");
        QTest::addColumn<bool>("bloqueado");
        Resultado conError;
        conError.error = u"x"_s;
        Resultado conFalta;
        // The key being there is what blocks, whatever its text: code that asked whether the text
        // is empty would let this record through.
        conFalta.vista = {{u"falta"_s, QString()}};
        QTest::addRow("vacío") << Resultado() << false;
        QTest::addRow("con error") << conError << true;
        QTest::addRow("con falta, aunque vacía") << conFalta << true;
        QTest::addRow("proceso") << proceso(1, 1) << false;
    }

    void resultadoBloqueado()
    {
        QFETCH(Resultado, resultado);
        QFETCH(bool, bloqueado);
        QCOMPARE(tablero::resultadoBloqueado(resultado), bloqueado);
    }

    // The whole evaluation with the value-stream blocks over a snapshot:
    // supplier → p1 → i → p2 → timeline, the demand and the kanban maximum
    // read from tables.
    void conEvaluar()
    {
        const auto maquina = [](const QString &nombre, int paso) {
            auto t = std::make_shared<tablero::Tabla>();
            t->nombre = nombre;
            t->columnas = {{u"ts"_s, tablero::TipoColumna::fecha},
                           {u"piezas_buenas"_s, tablero::TipoColumna::numero},
                           {u"piezas_malas"_s, tablero::TipoColumna::numero},
                           {u"estado_plc"_s, tablero::TipoColumna::numero},
                           {u"estacion_id"_s, tablero::TipoColumna::texto}};
            // Five readings a minute apart, from 8:00 to 8:04, of a running count: with a step of
            // 10 it goes 0, 10, 20, 30, 40. The name gives the station, "pi.m2" becoming "m2".
            for (int m = 0; m < 5; ++m)
                t->renglones.append({QDateTime(QDate(2026, 3, 2), QTime(8, m)), paso * m, 0, 1, nombre.right(2)});
            return t;
        };
        const auto columna = [](const QString &nombre, const QString &col, double valor) {
            auto t = std::make_shared<tablero::Tabla>();
            t->nombre = nombre;
            t->columnas = {{col, tablero::TipoColumna::numero}};
            // The first row is a decoy of 1 before the wanted value. Reading it as the demand
            // would give a wait of 30 instead of 0.5 in the timeline.
            t->renglones = {{1}, {valor}};
            return t;
        };
        tablero::Foto f;
        f.tablas.insert(u"pi.m1"_s, maquina(u"pi.m1"_s, 10));
        f.tablas.insert(u"pi.m2"_s, maquina(u"pi.m2"_s, 5));
        f.tablas.insert(u"scada.demanda"_s, columna(u"scada.demanda"_s, u"pzas"_s, 60));
        f.tablas.insert(u"scada.kanban"_s, columna(u"scada.kanban"_s, u"max"_s, 30));
        f.hora = QDateTime(QDate(2026, 3, 2), QTime(9, 0));

        const auto tabla = [](const QString &id, const QString &nombre) {
            Nodo n = nodo(id, u"tabla"_s);
            n.params = {{u"tabla"_s, nombre}, {u"periodo"_s, u"todo"_s}};
            return n;
        };
        Nodo i = nodo(u"i"_s, u"inventario"_s);
        i.params = {{u"inicial"_s, 10}};
        Nodo p2 = nodo(u"p2"_s, u"proceso"_s);
        // Without a title the process must be shown by its station, which the timeline check at
        // the end expects as "m2".
        p2.titulo.clear();
        const Documento d = documento(
            {nodo(u"prov"_s, u"proveedor"_s), nodo(u"p1"_s, u"proceso"_s), i, p2, nodo(u"l"_s, u"linea_tiempo"_s),
             tabla(u"t1"_s, u"pi.m1"_s), tabla(u"t2"_s, u"pi.m2"_s), tabla(u"td"_s, u"scada.demanda"_s),
             tabla(u"tk"_s, u"scada.kanban"_s)},
            {flujo(u"prov"_s, u"p1"_s), flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"p2"_s), flujo(u"p2"_s, u"l"_s),
             {u"t1"_s, u"tabla"_s, u"p1"_s, u"datos"_s}, {u"t2"_s, u"tabla"_s, u"p2"_s, u"datos"_s},
             {u"td"_s, u"col:pzas"_s, u"l"_s, u"demanda"_s}, {u"tk"_s, u"col:max"_s, u"i"_s, u"maximo"_s}});
        const tablero::Evaluacion e = tablero::evaluar(d, &f, {});

        // No block may fail, and no private key may be left after the complete run either, when
        // the records come from the real blocks and not from the helpers above.
        for (auto it = e.resultados.cbegin(); it != e.resultados.cend(); ++it) {
            QVERIFY2(it->error.isEmpty(), qPrintable(it.key() + u": "_s + it->error));
            for (const QString &clave : it->vista.keys())
                QVERIFY2(!clave.startsWith(u'_'), qPrintable(it.key() + u" "_s + clave));
        }
        const QVariantMap p1 = e.resultados.value(u"p1"_s).vista;
        const QVariantMap p2v = e.resultados.value(u"p2"_s).vista;
        const QVariantMap inv = e.resultados.value(u"i"_s).vista;
        // 40 made before, 10 to start, 20 taken after.
        QCOMPARE(inv.value(u"piezas"_s).toDouble(), 30.0);
        // The 30 pieces equal the maximum of 30 read from the kanban table, so the inventory is
        // full and p1 has to wait.
        QCOMPARE(inv.value(u"lleno"_s), QVariant(true));
        QCOMPARE(p1.value(u"senal"_s).toString(), u"ESPERA"_s);
        QCOMPARE(p2v.value(u"senal"_s).toString(), QString());
        // The readings span 240 seconds: 240 / 40 pieces is 6 seconds for p1 and 240 / 20 is 12
        // for p2. The slower one is the bottleneck.
        QCOMPARE(p1.value(u"cicloSeg"_s).toDouble(), 6.0);
        QCOMPARE(p2v.value(u"cicloSeg"_s).toDouble(), 12.0);
        QCOMPARE(p1.value(u"cuello"_s), QVariant(false));
        QCOMPARE(p2v.value(u"cuello"_s), QVariant(true));
        const QVariantMap l = e.resultados.value(u"l"_s).vista;
        const QVariantList tramos = l.value(u"tramos"_s).toList();
        // The line has three stretches: p1, the inventory and p2. The supplier gets none. The
        // middle one is the wait, 30 pieces over a demand of 60, which is 0.5, and the two cycles
        // add up to 18.
        QCOMPARE(tramos.size(), 3);
        QCOMPARE(tramos.at(1).toMap().value(u"valor"_s).toDouble(), 0.5);
        QCOMPARE(tramos.at(2).toMap().value(u"titulo"_s).toString(), u"m2"_s);
        QCOMPARE(l.value(u"totalProceso"_s).toDouble(), 18.0);
        QCOMPARE(l.value(u"totalEspera"_s).toDouble(), 0.5);
    }

    // Doubled cables around a circle of transports: every path of the search
    // down is a different one, 2^64 of them without memory.
    void circuloDeTransportesDoble_data()
    {
        QTest::addColumn<int>("transportes");
        QTest::addColumn<bool>("salida");
        QTest::addRow("sin salida") << 64 << false;
        QTest::addRow("con un proceso al final") << 64 << true;
        QTest::addRow("círculo corto") << 3 << true;
    }

    void circuloDeTransportesDoble()
    {
        QFETCH(int, transportes);
        QFETCH(bool, salida);
        Documento d = documento({nodo(u"p1"_s, u"proceso"_s), nodo(u"i"_s, u"inventario"_s),
                                 nodo(u"p2"_s, u"proceso"_s)},
                                {flujo(u"p1"_s, u"i"_s), flujo(u"i"_s, u"t0"_s)});
        for (int k = 0; k < transportes; ++k) {
            const QString t = u"t%1"_s.arg(k);
            const QString siguiente = u"t%1"_s.arg((k + 1) % transportes);
            d.nodos.append(nodo(t, u"transporte"_s));
            // Added twice on purpose: each transport offers two equal ways to the next one, so the
            // number of paths doubles at every step.
            d.cables.append(flujo(t, siguiente));
            d.cables.append(flujo(t, siguiente));
        }
        // The way out is cabled last, after the two cables that go on round the circle. The search
        // has to come back from the circle before it can find p2.
        if (salida)
            d.cables.append(flujo(u"t%1"_s.arg(transportes - 1), u"p2"_s));
        const double antes = segundosCpuFlujo();
        const tablero::Evaluacion e = resolver(d, deUnaLinea());
        const double gastado = segundosCpuFlujo() - antes;
        // The limit is wide for a search that remembers the transports it has seen, and out of
        // reach for one that tries each path.
        QVERIFY2(gastado < 5.0, qPrintable(QString::number(gastado)));
        const Inventario i = leer(e);
        // Within 64 transports the process is found, as the plain search
        // would find it.
        QCOMPARE(i.falta, salida ? QString() : kFaltaFlujo);
        QCOMPARE(i.piezas, salida ? 25.0 : -1.0);
    }

    // Beyond 64 transports down the process is not searched for.
    void profundidadDeBusqueda_data()
    {
        // Both sides of the limit: 64 transports in a row are still crossed, one more is not, and
        // the inventory then reports a missing flow although the process is there.
        QTest::addColumn<int>("transportes");
        QTest::addColumn<bool>("encontrado");
        QTest::addRow("64") << 64 << true;
        QTest::addRow("65") << 65 << false;
    }

    void profundidadDeBusqueda()
    {
        QFETCH(int, transportes);
        QFETCH(bool, encontrado);
        Documento d = documento({nodo(u"p1"_s, u"proceso"_s), nodo(u"i"_s, u"inventario"_s),
                                 nodo(u"p2"_s, u"proceso"_s)},
                                {flujo(u"p1"_s, u"i"_s)});
        // Holds the end of the chain built so far, so the loop gives i, t0, t1 and so on, and the
        // cable after it joins the last transport to p2.
        QString anterior = u"i"_s;
        for (int k = 0; k < transportes; ++k) {
            const QString t = u"t%1"_s.arg(k);
            d.nodos.append(nodo(t, u"transporte"_s));
            d.cables.append(flujo(anterior, t));
            anterior = t;
        }
        d.cables.append(flujo(anterior, u"p2"_s));
        QCOMPARE(leer(resolver(d, deUnaLinea())).falta, encontrado ? QString() : kFaltaFlujo);
    }

    void circuloDeTransportesArriba()
    {
        // Going up from i leads to t2, then t1, then t2 again, with no process on the way. The
        // search must end by itself and report the missing flow. The record of p1 does not help,
        // since the document has no such node.
        const Documento d = documento({nodo(u"t1"_s, u"transporte"_s), nodo(u"t2"_s, u"transporte"_s),
                                       nodo(u"i"_s, u"inventario"_s), nodo(u"p2"_s, u"proceso"_s)},
                                      {flujo(u"t1"_s, u"t2"_s), flujo(u"t2"_s, u"t1"_s), flujo(u"t2"_s, u"i"_s),
                                       flujo(u"i"_s, u"p2"_s)});
        QCOMPARE(leer(resolver(d, deUnaLinea())).falta, kFaltaFlujo);
    }

    // 50000 processes with an inventory after each, cabled from the end of
    // the line back, and a timeline at the end.
    void cadenaLarga()
    {
        constexpr int kProcesos = 50000;
        Documento d;
        Resultados r;
        for (int k = 0; k < kProcesos; ++k) {
            const QString p = u"p%1"_s.arg(k);
            const QString i = u"i%1"_s.arg(k);
            d.nodos.append(nodo(p, u"proceso"_s));
            d.nodos.append(nodo(i, u"inventario"_s));
            // Process 777 has the one cycle that differs, 99 seconds against 30, so it must be the
            // only bottleneck of the whole line.
            r.insert(p, proceso(100 + k, 0, k == 777 ? 99.0 : 30.0));
            r.insert(i, inventario(10.0, 1000.0));
        }
        d.nodos.append(nodo(u"l"_s, u"linea_tiempo"_s));
        Resultado linea;
        linea.vista = {{u"tipo"_s, u"lineaTiempo"_s}, {u"_demanda"_s, 60.0}};
        r.insert(u"l"_s, linea);
        d.cables.append(flujo(u"i%1"_s.arg(kProcesos - 1), u"l"_s));
        // With 100001 nodes and 100000 cables, a pass that went through all cables for each node
        // would need about ten thousand million steps. The reversed order also keeps it from
        // relying on cables that follow the line.
        for (int k = kProcesos - 1; k >= 0; --k) {
            d.cables.append(flujo(u"p%1"_s.arg(k), u"i%1"_s.arg(k)));
            if (k + 1 < kProcesos)
                d.cables.append(flujo(u"i%1"_s.arg(k), u"p%1"_s.arg(k + 1)));
        }
        // Processor time of this thread, not the wall clock: a machine busy
        // with other work must not pass for a pass that went quadratic.
        const double antes = segundosCpuFlujo();
        const tablero::Evaluacion e = resolver(d, r);
        const double gastado = segundosCpuFlujo() - antes;
        // The bound is far above what a pass that grows with the size of the document needs. It is
        // there to catch a change of growth and not to measure speed.
        QVERIFY2(gastado < 20.0, qPrintable(QString::number(gastado)));

        // Each process made one more than the one before: 10 + k - (k + 1).
        QCOMPARE(leer(e, u"i0"_s).piezas, 9.0);
        QCOMPARE(leer(e, u"i%1"_s.arg(kProcesos - 2)).piezas, 9.0);
        QCOMPARE(leer(e, u"i%1"_s.arg(kProcesos - 1)).falta, kFaltaFlujo);
        // 9 pieces of a maximum of 1000 leave plenty of room, so the first process is told to go
        // on.
        QCOMPARE(e.resultados.value(u"p0"_s).vista.value(u"senal"_s).toString(), u"PRODUCE"_s);
        int cuellos = 0;
        for (int k = 0; k < kProcesos; ++k)
            cuellos += e.resultados.value(u"p%1"_s.arg(k)).vista.value(u"cuello"_s).toBool() ? 1 : 0;
        // The count shows that no other process is marked, and the next check that the marked one
        // is 777.
        QCOMPARE(cuellos, 1);
        QVERIFY(e.resultados.value(u"p777"_s).vista.value(u"cuello"_s).toBool());
        // The last inventory has no process after it, so the timeline waits.
        QCOMPARE(e.resultados.value(u"l"_s).error, u"Falta un dato de un bloque anterior."_s);
    }
};

// No window system is needed. The moc output has to be included in this file because the test
// class is declared here.
QTEST_GUILESS_MAIN(PruebaFlujo)
#include "PruebaFlujo.moc"
