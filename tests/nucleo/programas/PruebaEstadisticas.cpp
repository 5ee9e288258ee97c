/*
 * Runs small graphs through the real simulation and checks the state each statistics block leaves
 * behind. An emitter block sends pieces with a chosen second, station and quality, and the blocks
 * under test count them per station or note when an order's goal is reached. The order lives in an
 * in-memory source filled by ordenes, and hastaLaMeta builds the graph that joins it to the
 * pieces. Since the range starts at a fixed time, a piece's second can be read straight off the
 * expected hour.
 */
#include "BloquesPrueba.h"
#include "FuenteMemoria.h"
#include "bloquesLaboratorio.h"
#include "simulacion.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A source that has the order when the canvas picks it but loses it before
// the block reads its goal, as a row deleted in between would.
class FuenteSinMeta : public FuenteMemoria
{
public:
    std::optional<Renglon> fila(const QString &tabla, const QString &columna, const QVariant &clave,
                                QString *error) override
    {
        // Only the read of the goal comes back empty; the canvas's pick, which asks for "nombre",
        // still works. The error text is left alone, so the block sees a missing row and not a
        // failed source.
        if (columna == u"meta"_s)
            return std::nullopt;
        return FuenteMemoria::fila(tabla, columna, clave, error);
    }
};

QVariantMap porEstacion(const ResultadoSimulacion &r, const QString &nodo)
{
    // A node or key that does not exist gives an empty map, so a mistyped node shows up as a
    // failed comparison and not as a crash.
    return r.estados.value(nodo).value(u"porEstacion"_s).toMap();
}

} // namespace

// The per-station counters and the order's end time, fed by pieces made to
// measure.
class PruebaEstadisticas : public QObject
{
    Q_OBJECT

private:
    // Seconds given to piezaPrueba count from here: second 20 is 08:00:20.
    const QDateTime desde{QDate(2026, 11, 16), QTime(8, 0)};

    static void ordenes(FuenteMemoria &fuente, const QVariant &meta)
    {
        QVariantMap fila{{u"id"_s, u"O1"_s}, {u"nombre"_s, u"Orden 1"_s}};
        // An invalid QVariant leaves the column out altogether. That is a different case from a
        // null goal, where the column is there but holds nothing.
        if (meta.isValid())
            fila.insert(u"meta"_s, meta);
        fuente.tablas.insert(u"scada.orden"_s, {u"id"_s, {fila}});
    }
    // Pieces into "Hora en que termina la orden", its order picked by key.
    ResultadoSimulacion hastaLaMeta(FuenteMemoria &fuente, const QVariantList &piezas, bool conOrden = true)
    {
        GrafoPrueba g;
        g.nodo(u"e"_s, u"pruebaEmisor"_s, {{u"piezas"_s, piezas}});
        g.nodo(u"h"_s, u"horaTerminaOrden"_s).piezas(u"e"_s, u"h"_s);
        // Without the order node the block's "orden" input stays unconnected, which is an error
        // case of its own.
        if (conOrden) {
            g.nodo(u"o"_s, u"elegir_tabla"_s,
                   {{u"tabla"_s, u"scada.orden"_s}, {u"columna"_s, u"nombre"_s}, {u"llave"_s, u"O1"_s}});
            g.cable(u"o"_s, u"valor"_s, u"h"_s, u"orden"_s);
        }
        // The range is one hour, far longer than the pieces used here need. The last argument
        // swaps in the lookup for test blocks, which is what makes "pruebaEmisor" known to the
        // run.
        return correrSimulacion(g.objeto(), desde, desde.addSecs(3600), fuente, 1, {}, buscarBloquePrueba);
    }

private slots:
    void contadores();
    void lecturasTerminanAlIniciar();
    void contadorSinPiezas();
    void horaTermina_data();
    void horaTermina();
    void metas_data();
    void metas();
    void erroresDeOrden_data();
    void erroresDeOrden();
    void estacionesPorSeparado();
    void sinHoraDeTermino();
};

void PruebaEstadisticas::contadores()
{
    GrafoPrueba g;
    // Station A gets two good pieces and a rejected one, B just a rejected one.
    g.nodo(u"e"_s, u"pruebaEmisor"_s,
           {{u"piezas"_s, QVariantList{piezaPrueba(10, u"A"_s), piezaPrueba(20, u"A"_s),
                                       piezaPrueba(30, u"A"_s, true), piezaPrueba(40, u"B"_s, true)}}});
    g.nodo(u"b"_s, u"piezasBuenas"_s).nodo(u"r"_s, u"rechazosEstacion"_s);
    g.piezas(u"e"_s, u"b"_s).piezas(u"e"_s, u"r"_s);
    FuenteMemoria fuente;
    const ResultadoSimulacion r =
        correrSimulacion(g.objeto(), desde, desde.addSecs(60), fuente, 1, {}, buscarBloquePrueba);
    QVERIFY2(r.bien, qPrintable(r.error));
    // B appears with 0 good pieces: a station enters the map with its first piece of any kind, not
    // with the first one that counts.
    QCOMPARE(porEstacion(r, u"b"_s), (QVariantMap{{u"A"_s, qint64(2)}, {u"B"_s, qint64(0)}}));
    QCOMPARE(porEstacion(r, u"r"_s), (QVariantMap{{u"A"_s, qint64(1)}, {u"B"_s, qint64(1)}}));
}

void PruebaEstadisticas::contadorSinPiezas()
{
    GrafoPrueba g;
    g.nodo(u"b"_s, u"piezasBuenas"_s);
    FuenteMemoria fuente;
    const ResultadoSimulacion r =
        correrSimulacion(g.objeto(), desde, desde.addSecs(60), fuente, 1, {}, buscarBloquePrueba);
    QVERIFY(r.bien);
    // The node still has an entry in the states, but an empty one. Stations are not listed ahead
    // of time, so without pieces there is nothing to show.
    QVERIFY(r.estados.contains(u"b"_s));
    QVERIFY(r.estados.value(u"b"_s).isEmpty());
}

void PruebaEstadisticas::horaTermina_data()
{
    QTest::addColumn<int>("tercera");
    QTest::addColumn<QString>("texto");
    // The third good piece arrives at second 360 or 390. The hour leaves out the seconds when they
    // are zero: 08:06 against 08:06:30.
    QTest::addRow("en punto") << 6 * 60 << u"08:06"_s;
    QTest::addRow("con segundos") << 6 * 60 + 30 << u"08:06:30"_s;
}

void PruebaEstadisticas::horaTermina()
{
    QFETCH(int, tercera);
    QFETCH(QString, texto);
    FuenteMemoria fuente;
    ordenes(fuente, 3);
    // The goal is 3. The good pieces come at 90, 270 and the row's own second, as the one at 180
    // is rejected, so the third good one sets the hour.
    const ResultadoSimulacion r =
        hastaLaMeta(fuente, {piezaPrueba(90, u"A"_s), piezaPrueba(180, u"A"_s, true), piezaPrueba(270, u"A"_s),
                             piezaPrueba(tercera, u"A"_s), piezaPrueba(450, u"A"_s)});
    QVERIFY2(r.bien, qPrintable(r.error));
    const QVariantMap estado = r.estados.value(u"h"_s);
    // The count goes on to 4 with the piece at 450, but the hour stays at the moment the goal was
    // reached.
    QCOMPARE(porEstacion(r, u"h"_s), (QVariantMap{{u"A"_s, qint64(4)}}));
    QCOMPARE(estado.value(u"meta"_s).toLongLong(), qint64(3));
    QCOMPARE(estado.value(u"orden"_s).toString(), u"O1"_s);
    QCOMPARE(horaTerminaTexto(estado, u"A"_s), texto);
}

void PruebaEstadisticas::metas_data()
{
    QTest::addColumn<QVariant>("meta");
    QTest::addColumn<qint64>("esperada");
    // Marks the rows whose goal must be refused. It cannot be mistaken for a real result, as
    // accepted goals are 0 or more.
    const qint64 sinMeta = -1;
    // Fractions are cut, not rounded, so 2.7 asks for 2 pieces.
    QTest::addRow("2.7") << QVariant(2.7) << qint64(2);
    QTest::addRow("texto 5") << QVariant(u"5"_s) << qint64(5);
    QTest::addRow("0") << QVariant(0) << sinMeta;
    QTest::addRow("negativa") << QVariant(-3) << sinMeta;
    QTest::addRow("no es número") << QVariant(u"muchas"_s) << sinMeta;
    // The variant is valid but null, so ordenes does write the column and the block meets an empty
    // cell.
    QTest::addRow("nula") << QVariant(QMetaType::fromType<double>()) << sinMeta;
    // Above 0 but under one piece: cut to 0, a goal no station reaches.
    QTest::addRow("0.5") << QVariant(0.5) << qint64(0);
    QTest::addRow("0.999") << QVariant(0.999) << qint64(0);
    // This text does convert to a double, and NaN is not above 0, so it has to end as no goal.
    QTest::addRow("nan") << QVariant(u"nan"_s) << sinMeta;
    // Beyond what a run can make: the order simply does not end in the range.
    QTest::addRow("enorme") << QVariant(1e30) << std::numeric_limits<qint64>::max();
}

void PruebaEstadisticas::metas()
{
    QFETCH(QVariant, meta);
    QFETCH(qint64, esperada);
    FuenteMemoria fuente;
    ordenes(fuente, meta);
    const ResultadoSimulacion r = hastaLaMeta(fuente, {piezaPrueba(10, u"A"_s), piezaPrueba(20, u"A"_s)});
    if (esperada < 0) {
        QVERIFY(!r.bien);
        QCOMPARE(r.error, u"La orden O1 no tiene una meta de piezas"_s);
        // The goal is checked at the start, so a bad one stops the run before any piece is made.
        QCOMPARE(r.piezas, qint64(0));
        return;
    }
    QVERIFY2(r.bien, qPrintable(r.error));
    // For 1e30 the goal is held at the largest qint64, since a plain cast of a double that big is
    // undefined.
    QCOMPARE(r.estados.value(u"h"_s).value(u"meta"_s), QVariant(esperada));
    // Two good pieces of A reach a goal of 2 or less only when it is not 0.
    const QString hora = horaTerminaTexto(r.estados.value(u"h"_s), u"A"_s);
    // Comparing two bools checks both directions: 2.7, cut to 2, must give an hour, while "5" must
    // not.
    QCOMPARE(hora == u"No termina en el rango"_s, esperada == 0 || esperada > 2);
}

// The start reads the order twice (the canvas's pick, then the goal) and
// lets go of what it read before the pieces run.
void PruebaEstadisticas::lecturasTerminanAlIniciar()
{
    FuenteMemoria fuente;
    ordenes(fuente, 2);
    const ResultadoSimulacion r = hastaLaMeta(fuente, {piezaPrueba(10, u"A"_s)});
    QVERIFY2(r.bien, qPrintable(r.error));
    // This is the whole log of the source, in order. A read made for each piece would add entries
    // after the last "terminar" and fail here.
    QCOMPARE(fuente.pedidos, (QStringList{u"turnos"_s, u"fila scada.orden nombre O1"_s, u"terminar"_s,
                                          u"fila scada.orden meta O1"_s, u"terminar"_s}));
}

void PruebaEstadisticas::erroresDeOrden_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("error");
    QTest::addRow("sin orden") << u"sin orden"_s << u"Conecta una orden a «Hora en que termina la orden»"_s;
    // The row vanishes between the two reads, so the block words the error itself. In the next
    // case the column is missing and the source's own message comes through.
    QTest::addRow("sin renglón") << u"sin renglón"_s << u"No se encontró la orden O1 en scada.orden"_s;
    QTest::addRow("error de la fuente") << u"sin columna"_s << u"No existe la columna meta en scada.orden"_s;
}

void PruebaEstadisticas::erroresDeOrden()
{
    QFETCH(QString, caso);
    QFETCH(QString, error);
    FuenteSinMeta sinMeta;
    FuenteMemoria comun;
    // Both sources are built and the reference picks one. Calls through it still reach the
    // override, so the rest of the test is the same for each case.
    FuenteMemoria &fuente = caso == u"sin renglón"_s ? sinMeta : comun;
    // The missing column is made by passing an invalid goal, which ordenes leaves out.
    ordenes(fuente, caso == u"sin columna"_s ? QVariant() : QVariant(3));
    const ResultadoSimulacion r = hastaLaMeta(fuente, {piezaPrueba(10, u"A"_s)}, caso != u"sin orden"_s);
    QVERIFY(!r.bien);
    QCOMPARE(r.error, error);
    QCOMPARE(r.piezas, qint64(0));
}

void PruebaEstadisticas::estacionesPorSeparado()
{
    FuenteMemoria fuente;
    ordenes(fuente, 2);
    // With a goal of 2, A gets there at second 20 and its third piece changes nothing. B's piece
    // at 30 is rejected, so it needs the one at 45. C has a single piece and falls short.
    const ResultadoSimulacion r = hastaLaMeta(
        fuente, {piezaPrueba(10, u"A"_s), piezaPrueba(15, u"B"_s), piezaPrueba(20, u"A"_s), piezaPrueba(25, u"A"_s),
                 piezaPrueba(30, u"B"_s, true), piezaPrueba(45, u"B"_s), piezaPrueba(50, u"C"_s)});
    QVERIFY2(r.bien, qPrintable(r.error));
    const QVariantMap estado = r.estados.value(u"h"_s);
    const QVariantMap termina = estado.value(u"terminaPorEstacion"_s).toMap();
    QCOMPARE(termina.value(u"A"_s).toLongLong(), desde.addSecs(20).toMSecsSinceEpoch());
    QCOMPARE(termina.value(u"B"_s).toLongLong(), desde.addSecs(45).toMSecsSinceEpoch());
    // A station that did not reach the goal is absent from the map, not stored with a zero.
    QVERIFY(!termina.contains(u"C"_s));
    QCOMPARE(horaTerminaTexto(estado, u"A"_s), u"08:00:20"_s);
    QCOMPARE(horaTerminaTexto(estado, u"C"_s), u"No termina en el rango"_s);
}

void PruebaEstadisticas::sinHoraDeTermino()
{
    QCOMPARE(horaTerminaTexto({}, u"A"_s), u"No termina en el rango"_s);
    // Another station's time must not be used for A, so the lookup goes by station and not by
    // whether the map has entries.
    QCOMPARE(horaTerminaTexto({{u"terminaPorEstacion"_s, QVariantMap{{u"B"_s, qint64(0)}}}}, u"A"_s),
             u"No termina en el rango"_s);
}

QTEST_GUILESS_MAIN(PruebaEstadisticas)
#include "PruebaEstadisticas.moc"
