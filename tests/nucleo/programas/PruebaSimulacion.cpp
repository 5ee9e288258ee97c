/*
 * Builds small block graphs with GrafoPrueba, runs them through correrSimulacion and checks the
 * ResultadoSimulacion that comes back: its flags, its error text, the piece count and estados, a
 * map from node id to block state. Slots ending in _data fill the rows that QTest feeds to the
 * slot of the same name. Times are seconds after desde, and the generators run without variation,
 * so the expected counts come from plain division.
 */
#include "BloquesPrueba.h"
#include "FuenteMemoria.h"
#include "simulacion.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The runner: reading the program, the ordinary part, the start and the event
// loop, the agent cap and progress.
class PruebaSimulacion : public QObject
{
    Q_OBJECT

private:
    const QDateTime desde{QDate(2026, 11, 16), QTime(8, 0)};
    // QTest calls the slots on one object, so what one test leaves in this source is still there
    // for the next.
    FuenteMemoria fuente;

    ResultadoSimulacion correr(const GrafoPrueba &g, const QDateTime &hasta, const ProgresoSimulacion &progreso = {})
    {
        // The seed stays at 1 and the lookup is buscarBloquePrueba. A test that needs the default
        // lookup, another source or another start calls correrSimulacion itself.
        return correrSimulacion(g.objeto(), desde, hasta, fuente, 1, progreso, buscarBloquePrueba);
    }
    // With variacion and rechazos at 0 the first piece comes one interval after the start and the
    // rest follow evenly, the end of the window included: generador(10) over 60 seconds gives 6
    // pieces, at 10, 20 and so on to 60.
    static QVariantMap generador(int cada, const QString &estacion = u"E1"_s)
    {
        return {{u"estacion"_s, estacion}, {u"cada"_s, cada}, {u"variacion"_s, 0}, {u"rechazos"_s, 0}};
    }

private slots:
    void semillas_data();
    void semillas();
    void rango_data();
    void rango();
    void sinBloquesDeSimulacion();
    void idsRepetidos();
    void tipoDesconocido();
    void revisaOrdinario_data();
    void revisaOrdinario();
    void entradaOrdinaria();
    void circulo_data();
    void circulo();
    void horasDeLaAgenda();
    void paramsDeSoloLlegada();
    void erroresDeGanchos_data();
    void erroresDeGanchos();
    void piezaPasadaCuentaUnaVez();
    void avisos_data();
    void avisos();
    void detenerEnElPrimerAviso();
    void topeDeAgentes_data();
    void topeDeAgentes();
};

void PruebaSimulacion::semillas_data()
{
    QTest::addColumn<QString>("nodo");
    QTest::addColumn<quint32>("semilla");
    // The seed depends on the node id as well as on the run seed, so these two nodes differ within
    // one run. The values are pinned, so a change in the derivation shows up here.
    QTest::addRow("n1") << u"n1"_s << quint32(1085532855);
    QTest::addRow("n2") << u"n2"_s << quint32(1076114551);
}

void PruebaSimulacion::semillas()
{
    QFETCH(QString, nodo);
    QFETCH(quint32, semilla);
    QCOMPARE(semillaNodo(1, nodo), semilla);
}

void PruebaSimulacion::rango_data()
{
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QDateTime>("fin");
    QTest::addColumn<QString>("error");
    const QDateTime ocho(QDate(2026, 11, 16), QTime(8, 0));
    const QString elige = u"Elige las horas Desde y Hasta"_s;
    const QString despues = u"La hora de «Hasta» tiene que ser después de «Desde»"_s;
    QTest::addRow("desde inválido") << QDateTime() << ocho << elige;
    QTest::addRow("hasta inválido") << ocho << QDateTime() << elige;
    // The end must be strictly later: an empty window is refused just like one that ends a second
    // too early.
    QTest::addRow("iguales") << ocho << ocho << despues;
    QTest::addRow("hasta antes") << ocho << ocho.addSecs(-1) << despues;
}

void PruebaSimulacion::rango()
{
    QFETCH(QDateTime, inicio);
    QFETCH(QDateTime, fin);
    QFETCH(QString, error);
    GrafoPrueba g;
    g.nodo(u"n1"_s, u"generadorPiezas"_s, generador(1));
    // Called directly because correr fixes the start at desde.
    const ResultadoSimulacion r = correrSimulacion(g.objeto(), inicio, fin, fuente, 1, {}, buscarBloquePrueba);
    QVERIFY(!r.bien);
    QCOMPARE(r.error, error);
    QCOMPARE(r.piezas, qint64(0));
    QVERIFY(r.estados.isEmpty());
}

void PruebaSimulacion::sinBloquesDeSimulacion()
{
    // A source of its own, so that pedidos holds only the requests of this run and can be counted.
    FuenteMemoria propia;
    GrafoPrueba g;
    g.nodo(u"a"_s, u"elegir_tabla"_s, {{u"tabla"_s, u"scada.orden"_s}, {u"columna"_s, u"meta"_s}, {u"llave"_s, 1}});
    const ResultadoSimulacion r = correrSimulacion(g.objeto(), desde, desde.addSecs(60), propia, 1, {});
    QVERIFY(r.bien);
    QCOMPARE(r.piezas, qint64(0));
    QVERIFY(r.estados.isEmpty());
    // Evaluated once, although its failure feeds nothing.
    QCOMPARE(propia.pedidos.filter(u"fila"_s).size(), 1);
}

void PruebaSimulacion::idsRepetidos()
{
    GrafoPrueba g;
    // The second n1 would end the run at the start, as erroresDeGanchos shows for its type. A good
    // run with 6 pieces means the first node with an id is the one kept.
    g.nodo(u"n1"_s, u"generadorPiezas"_s, generador(10)).nodo(u"n1"_s, u"pruebaFallaInicio"_s);
    g.nodo(u"c"_s, u"piezasBuenas"_s).piezas(u"n1"_s, u"c"_s);
    const ResultadoSimulacion r = correr(g, desde.addSecs(60));
    QVERIFY2(r.bien, qPrintable(r.error));
    QCOMPARE(r.piezas, qint64(6));
    QCOMPARE(r.estados.value(u"c"_s).value(u"porEstacion"_s).toMap().value(u"E1"_s).toLongLong(), qint64(6));
}

void PruebaSimulacion::tipoDesconocido()
{
    GrafoPrueba g;
    g.nodo(u"n1"_s, u"generadorPiezas"_s, generador(10)).nodo(u"x"_s, u"noExiste"_s);
    // There are two routes to c, through the unknown block and straight from the generator. If x
    // let pieces through, c would count 12 instead of 6.
    g.nodo(u"c"_s, u"piezasBuenas"_s).piezas(u"n1"_s, u"x"_s).piezas(u"x"_s, u"c"_s).piezas(u"n1"_s, u"c"_s);
    const ResultadoSimulacion r = correr(g, desde.addSecs(60));
    QVERIFY2(r.bien, qPrintable(r.error));
    QCOMPARE(r.piezas, qint64(6));
    QVERIFY(!r.estados.contains(u"x"_s));
    QCOMPARE(r.estados.value(u"c"_s).value(u"porEstacion"_s).toMap().value(u"E1"_s).toLongLong(), qint64(6));
}

void PruebaSimulacion::revisaOrdinario_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("error");
    QTest::addRow("con error") << u"elegir_tabla"_s << QVariantMap() << u"valor"_s
                               << u"Revisa «Elegir de tabla»: Elige una tabla"_s;
    // The block does have a value, but on the output valor. A cable from an output without one is
    // an error, not an empty input.
    QTest::addRow("sin valor en la salida") << u"numero"_s << QVariantMap{{u"valor"_s, 4}} << u"otra"_s
                                            << u"Revisa «Número»: no tiene valor"_s;
}

void PruebaSimulacion::revisaOrdinario()
{
    QFETCH(QString, tipo);
    QFETCH(QVariantMap, params);
    QFETCH(QString, salida);
    QFETCH(QString, error);
    GrafoPrueba g;
    // The cable is what makes the failure matter: in sinBloquesDeSimulacion a failing ordinary
    // block that feeds nothing leaves the run good.
    g.nodo(u"o"_s, tipo, params).nodo(u"s"_s, u"pruebaEntradas"_s).cable(u"o"_s, salida, u"s"_s, u"x"_s);
    const ResultadoSimulacion r = correr(g, desde.addSecs(60));
    QVERIFY(!r.bien);
    QCOMPARE(r.error, error);
}

void PruebaSimulacion::entradaOrdinaria()
{
    GrafoPrueba g;
    g.nodo(u"o"_s, u"numero"_s, {{u"valor"_s, 4.5}}).nodo(u"s"_s, u"pruebaEntradas"_s);
    g.cable(u"o"_s, u"valor"_s, u"s"_s, u"x"_s);
    const ResultadoSimulacion r = correr(g, desde.addSecs(60));
    QVERIFY2(r.bien, qPrintable(r.error));
    const QVariantMap estado = r.estados.value(u"s"_s);
    // The value arrives wrapped in a map with its type, not as a bare 4.5.
    const QVariantMap esperado{{u"tipo"_s, u"numero"_s}, {u"numero"_s, 4.5}};
    QCOMPARE(estado.value(u"entradas"_s).toMap().value(u"x"_s).toMap(), esperado);
    QCOMPARE(estado.keys(), QStringList{u"entradas"_s});
}

void PruebaSimulacion::circulo_data()
{
    QTest::addColumn<QStringList>("cables");
    QTest::addColumn<QString>("error");
    // The message names the block by its title, which a, b and c share, so these rows do not fix
    // which block of the circle is reported.
    const QString circulo = u"Los cables de piezas hacen un círculo en «Paso de prueba»"_s;
    QTest::addRow("dos bloques") << QStringList{u"g>a"_s, u"a>b"_s, u"b>a"_s} << circulo;
    QTest::addRow("uno consigo") << QStringList{u"g>a"_s, u"a>a"_s} << circulo;
    QTest::addRow("tres bloques") << QStringList{u"g>a"_s, u"a>b"_s, u"b>c"_s, u"c>a"_s} << circulo;
    // Into the generator nothing arrives, so nothing goes round.
    QTest::addRow("de vuelta al generador") << QStringList{u"g>a"_s, u"a>g"_s} << QString();
    // Two routes meet in c but none leads back. A check that refused any block reached twice would
    // fail here; the block has to come up again on its own path.
    QTest::addRow("rombo") << QStringList{u"g>a"_s, u"g>b"_s, u"a>c"_s, u"b>c"_s} << QString();
}

void PruebaSimulacion::circulo()
{
    QFETCH(QStringList, cables);
    QFETCH(QString, error);
    GrafoPrueba g;
    g.nodo(u"g"_s, u"generadorPiezas"_s, generador(10));
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s})
        g.nodo(id, u"pruebaPasa"_s);
    // A cable is written as "g>a": source before the sign, target after it.
    for (const QString &c : cables)
        g.piezas(c.section(u'>', 0, 0), c.section(u'>', 1, 1));
    const ResultadoSimulacion r = correr(g, desde.addSecs(60));
    QCOMPARE(r.error, error);
    QCOMPARE(r.bien, error.isEmpty());
}

void PruebaSimulacion::horasDeLaAgenda()
{
    const auto evento = [](int s, const QString &marca) { return QVariantMap{{u"s"_s, s}, {u"marca"_s, marca}}; };
    GrafoPrueba g;
    // The run orders events by second and keeps the list order among equals, so the three at 10
    // stay a, c, d. The event at 60 falls on the end and still runs; the one at 61 does not.
    g.nodo(u"a"_s, u"pruebaAgenda"_s,
           {{u"eventos"_s, QVariantList{evento(10, u"a"_s), evento(5, u"b"_s), evento(10, u"c"_s),
                                        evento(61, u"después de hasta"_s), evento(60, u"en hasta"_s),
                                        evento(10, u"d"_s)}}});
    const ResultadoSimulacion r = correr(g, desde.addSecs(60));
    QVERIFY2(r.bien, qPrintable(r.error));
    QCOMPARE(r.estados.value(u"a"_s).value(u"corridos"_s).toStringList(),
             (QStringList{u"b"_s, u"a"_s, u"c"_s, u"d"_s, u"en hasta"_s}));
}

void PruebaSimulacion::paramsDeSoloLlegada()
{
    GrafoPrueba g;
    g.nodo(u"e"_s, u"pruebaEmisor"_s,
           {{u"alIniciar"_s, true}, {u"piezas"_s, QVariantList{piezaPrueba(0, u"A"_s)}}});
    // Unlike e, this emitter is not set to alIniciar. Both pieces are counted, but conParams is
    // false for the first one recorded and true for the second.
    g.nodo(u"e2"_s, u"pruebaEmisor"_s, {{u"piezas"_s, QVariantList{piezaPrueba(5, u"A"_s)}}});
    g.nodo(u"r"_s, u"pruebaRegistro"_s).piezas(u"e"_s, u"r"_s).piezas(u"e2"_s, u"r"_s);
    const ResultadoSimulacion r = correr(g, desde.addSecs(60));
    QVERIFY2(r.bien, qPrintable(r.error));
    QCOMPARE(r.piezas, qint64(2));
    QCOMPARE(r.estados.value(u"r"_s).value(u"conParams"_s).toList(), (QVariantList{false, true}));
}

void PruebaSimulacion::erroresDeGanchos_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<qint64>("piezas");
    QTest::addRow("al iniciar") << u"pruebaFallaInicio"_s << qint64(0);
    // The piece that failed is counted; no later event runs.
    QTest::addRow("al llegar") << u"pruebaFallaLlegada"_s << qint64(1);
}

void PruebaSimulacion::erroresDeGanchos()
{
    QFETCH(QString, tipo);
    QFETCH(qint64, piezas);
    GrafoPrueba g;
    g.nodo(u"g"_s, u"generadorPiezas"_s, generador(1)).nodo(u"f"_s, tipo).nodo(u"r"_s, u"pruebaRegistro"_s);
    g.piezas(u"g"_s, u"f"_s).piezas(u"g"_s, u"r"_s);
    const ResultadoSimulacion r = correr(g, desde.addSecs(60));
    QVERIFY(!r.bien);
    // The text comes back as it is, without the «Revisa» wrapping that errors of ordinary blocks
    // get in revisaOrdinario.
    QCOMPARE(r.error, u"falla"_s);
    QCOMPARE(r.piezas, piezas);
    QVERIFY(r.estados.isEmpty());
}

void PruebaSimulacion::piezaPasadaCuentaUnaVez()
{
    GrafoPrueba g;
    g.nodo(u"g"_s, u"generadorPiezas"_s, generador(10)).nodo(u"p"_s, u"pruebaPasa"_s).nodo(u"r"_s, u"pruebaRegistro"_s);
    g.piezas(u"g"_s, u"p"_s).piezas(u"p"_s, u"r"_s).piezas(u"g"_s, u"r"_s);
    const ResultadoSimulacion r = correr(g, desde.addSecs(20));
    QVERIFY2(r.bien, qPrintable(r.error));
    // Two pieces, at seconds 10 and 20, make four arrivals at r, one through p and one direct for
    // each. Passing a piece on neither counts it again nor changes its id.
    QCOMPARE(r.piezas, qint64(2));
    QVariantList ids;
    for (const QVariant &p : r.estados.value(u"r"_s).value(u"piezas"_s).toList())
        ids.append(p.toMap().value(u"id"_s));
    // Depth first: behind the pass first, then the direct cable.
    QCOMPARE(ids, (QVariantList{1, 1, 2, 2}));
}

void PruebaSimulacion::avisos_data()
{
    QTest::addColumn<int>("eventos");
    QTest::addColumn<QList<int>>("segundos");
    // With one event per second, the event number is also the second. Reports come every 500
    // events, the one on the end of the window included, and there is no closing report for the
    // last 200 of these 1200.
    QTest::addRow("1200") << 1200 << QList<int>{500, 1000};
    QTest::addRow("499") << 499 << QList<int>{};
    QTest::addRow("500") << 500 << QList<int>{500};
}

void PruebaSimulacion::avisos()
{
    QFETCH(int, eventos);
    QFETCH(QList<int>, segundos);
    GrafoPrueba g;
    g.nodo(u"g"_s, u"generadorPiezas"_s, generador(1));
    QList<int> vistos;
    const ResultadoSimulacion r = correr(g, desde.addSecs(eventos), [&](const QDateTime &t) {
        vistos.append(int(desde.secsTo(t)));
        return true;
    });
    QVERIFY(r.bien);
    QVERIFY(!r.detenida);
    QCOMPARE(vistos, segundos);
}

void PruebaSimulacion::detenerEnElPrimerAviso()
{
    GrafoPrueba g;
    g.nodo(u"g"_s, u"generadorPiezas"_s, generador(1)).nodo(u"c"_s, u"piezasBuenas"_s).piezas(u"g"_s, u"c"_s);
    int llamadas = 0;
    const ResultadoSimulacion r = correr(g, desde.addSecs(3600), [&](const QDateTime &) {
        ++llamadas;
        return false;
    });
    // Stopping is not a failure: bien stays true, detenida tells the two apart, and the states are
    // filled in.
    QVERIFY(r.bien);
    QVERIFY(r.detenida);
    QCOMPARE(llamadas, 1);
    // The report comes once event 500 has been fully delivered, so the total, the generator and
    // the counter agree, out of the 3600 pieces that would fit.
    QCOMPARE(r.piezas, qint64(500));
    QCOMPARE(r.estados.value(u"g"_s).value(u"generados"_s).toLongLong(), qint64(500));
    QCOMPARE(r.estados.value(u"c"_s).value(u"porEstacion"_s).toMap().value(u"E1"_s).toLongLong(), qint64(500));
}

void PruebaSimulacion::topeDeAgentes_data()
{
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("error");
    QTest::addColumn<qint64>("piezas");
    // One piece per second: 23 × 86400 = 1987200 stays below two million. 24 days would need
    // 2073600, so that run fails at piece 2000001, which is included in the count.
    QTest::addRow("23 días") << 23 << QString() << qint64(1987200);
    QTest::addRow("24 días") << 24 << u"El rango es demasiado grande"_s << qint64(2000001);
}

void PruebaSimulacion::topeDeAgentes()
{
    QFETCH(int, dias);
    QFETCH(QString, error);
    QFETCH(qint64, piezas);
    GrafoPrueba g;
    g.nodo(u"g"_s, u"generadorPiezas"_s, generador(1)).nodo(u"c"_s, u"piezasBuenas"_s).piezas(u"g"_s, u"c"_s);
    // Whole days of seconds, whatever the clock changes in between.
    const QDateTime hasta = desde.addSecs(qint64(dias) * 86400);
    const ResultadoSimulacion r = correr(g, hasta);
    QCOMPARE(r.error, error);
    QCOMPARE(r.bien, error.isEmpty());
    QCOMPARE(r.piezas, piezas);
    // The count by station is compared only for a good run, since a failed one may have no states,
    // as erroresDeGanchos checks.
    if (r.bien)
        QCOMPARE(r.estados.value(u"c"_s).value(u"porEstacion"_s).toMap().value(u"E1"_s).toLongLong(), piezas);
}

QTEST_GUILESS_MAIN(PruebaSimulacion)
#include "PruebaSimulacion.moc"
