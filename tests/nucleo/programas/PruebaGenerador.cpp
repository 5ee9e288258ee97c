/*
 * Runs the piece generator through the whole simulation and checks the pieces and counters that
 * come out. `correr` wires one or more generators to the recording block "r", runs the graph from
 * `desde` and returns the result next to the pieces "r" kept. `segundos` turns their times into
 * offsets from the start, so a test can state expected times as plain seconds. The start and the
 * arguments are fixed, which lets some tests pin exact draws: changing how or in which order the
 * generator draws makes them fail.
 */
#include "BloquesPrueba.h"
#include "FuenteMemoria.h"
#include "simulacion.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The piece generator through the runner: its parameters, its draws and its
// timing, seen by a block that keeps every piece it receives.
class PruebaGenerador : public QObject
{
    Q_OBJECT

private:
    const QDateTime desde{QDate(2026, 11, 16), QTime(8, 0)};
    FuenteMemoria fuente;

    // `piezas` is unpacked from the state of "r" inside `resultado`, in the order that block lists
    // them.
    struct Corrida
    {
        ResultadoSimulacion resultado;
        QList<QVariantMap> piezas;
    };

    // Generator "n1" (and any others given) into one registering block.
    Corrida correr(const QVariantMap &params, int segundos, const QMap<QString, QVariantMap> &otros = {})
    {
        GrafoPrueba g;
        g.nodo(u"n1"_s, u"generadorPiezas"_s, params).nodo(u"r"_s, u"pruebaRegistro"_s).piezas(u"n1"_s, u"r"_s);
        // The keys of `otros` are block ids, so they must differ from "n1" and "r". All generators
        // feed the same input, and only "estacion" tells their pieces apart afterwards.
        for (auto it = otros.cbegin(); it != otros.cend(); ++it)
            g.nodo(it.key(), u"generadorPiezas"_s, it.value()).piezas(it.key(), u"r"_s);
        Corrida c;
        c.resultado = correrSimulacion(g.objeto(), desde, desde.addSecs(segundos), fuente, 1, {}, buscarBloquePrueba);
        // A missing state or key gives an empty list here, not an error, so tests check `bien` or
        // the size before trusting the pieces.
        for (const QVariant &p : c.resultado.estados.value(u"r"_s).value(u"piezas"_s).toList())
            c.piezas.append(p.toMap());
        return c;
    }
    // Seconds after desde of each piece.
    QList<qint64> segundos(const QList<QVariantMap> &piezas) const
    {
        QList<qint64> s;
        // "hora" is in milliseconds since the epoch. The integer division drops any fraction:
        // 90000 ms after `desde` gives 90.
        for (const QVariantMap &p : piezas)
            s.append((p.value(u"hora"_s).toLongLong() - desde.toMSecsSinceEpoch()) / 1000);
        return s;
    }
    static QVariantMap porDefecto()
    {
        // "estacion" is left out on purpose of this map, so each test has to insert it. With
        // "variacion" at 0 the gaps are exactly 90 seconds.
        return {{u"tabla"_s, u"scada.estacion"_s}, {u"cada"_s, 90}, {u"variacion"_s, 0}, {u"rechazos"_s, 3}};
    }

private slots:
    void parametrosMalos_data();
    void parametrosMalos();
    void rechazosExtremos_data();
    void rechazosExtremos();
    void estacionRecortada();
    void unaHoraCada90();
    void huecosDeUnSegundo();
    void primerosRechazos();
    void primerosHuecos();
    void generadoresIndependientes();
};

void PruebaGenerador::parametrosMalos_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("error");
    const QString cada = u"El Generador necesita una pieza cada 1 segundo o más (cada)"_s;
    const QString variacion = u"La variación del Generador tiene que ser 0 o más segundos"_s;
    const QString rechazos = u"Los rechazos del Generador van de 0 a 100 %"_s;
    // An invalid QVariant stands for a missing parameter: `parametrosMalos` removes the key
    // instead of inserting it.
    QTest::addRow("sin estación") << u"estacion"_s << QVariant() << u"Elige la estación del Generador"_s;
    QTest::addRow("estación en blanco") << u"estacion"_s << QVariant(u"  "_s) << u"Elige la estación del Generador"_s;
    QTest::addRow("cada 0") << u"cada"_s << QVariant(0) << cada;
    QTest::addRow("cada -5") << u"cada"_s << QVariant(-5) << cada;
    // Fractions are refused, not cut down to 1, which would be a valid interval.
    QTest::addRow("cada 1.5") << u"cada"_s << QVariant(1.5) << cada;
    QTest::addRow("cada texto") << u"cada"_s << QVariant(u"pronto"_s) << cada;
    QTest::addRow("sin cada") << u"cada"_s << QVariant() << cada;
    QTest::addRow("variación -1") << u"variacion"_s << QVariant(-1) << variacion;
    QTest::addRow("variación 0.5") << u"variacion"_s << QVariant(0.5) << variacion;
    QTest::addRow("rechazos 101") << u"rechazos"_s << QVariant(101) << rechazos;
    QTest::addRow("rechazos -0.1") << u"rechazos"_s << QVariant(-0.1) << rechazos;
    QTest::addRow("rechazos texto") << u"rechazos"_s << QVariant(u"muchos"_s) << rechazos;
    // NaN compares false with both limits, so a check for "below 0 or above 100" alone would let
    // it pass.
    QTest::addRow("rechazos nan") << u"rechazos"_s << QVariant(qQNaN()) << rechazos;
}

void PruebaGenerador::parametrosMalos()
{
    QFETCH(QString, param);
    QFETCH(QVariant, valor);
    QFETCH(QString, error);
    QVariantMap params = porDefecto();
    // Starting from a complete valid set leaves the row's parameter as the one thing wrong.
    params.insert(u"estacion"_s, u"E1"_s);
    if (valor.isValid())
        params.insert(param, valor);
    else
        params.remove(param);
    const Corrida c = correr(params, 3600);
    QVERIFY(!c.resultado.bien);
    QCOMPARE(c.resultado.error, error);
    QCOMPARE(c.resultado.piezas, qint64(0));
}

void PruebaGenerador::rechazosExtremos_data()
{
    QTest::addColumn<QVariant>("rechazos");
    QTest::addColumn<qint64>("esperados");
    QTest::addRow("0") << QVariant(0) << qint64(0);
    // 3600 seconds at one piece every 90 makes 40 pieces, so 100 % means 40 rejects.
    QTest::addRow("100") << QVariant(100) << qint64(40);
    QTest::addRow("sin parámetro") << QVariant() << qint64(0);
}

void PruebaGenerador::rechazosExtremos()
{
    QFETCH(QVariant, rechazos);
    QFETCH(qint64, esperados);
    QVariantMap params{{u"estacion"_s, u"E1"_s}, {u"cada"_s, 90}};
    if (rechazos.isValid())
        params.insert(u"rechazos"_s, rechazos);
    const Corrida c = correr(params, 3600);
    QVERIFY2(c.resultado.bien, qPrintable(c.resultado.error));
    const QVariantMap estado = c.resultado.estados.value(u"n1"_s);
    QCOMPARE(estado.value(u"generados"_s).toLongLong(), qint64(40));
    QCOMPARE(estado.value(u"rechazos"_s).toLongLong(), esperados);
    QCOMPARE(estado.value(u"buenas"_s).toLongLong(), 40 - esperados);
    // Counters only: the params stay out of what the run hands back.
    QCOMPARE(estado.keys(), (QStringList{u"buenas"_s, u"generados"_s, u"rechazos"_s}));
}

void PruebaGenerador::estacionRecortada()
{
    QVariantMap params = porDefecto();
    params.insert(u"estacion"_s, u" E1 "_s);
    const Corrida c = correr(params, 180);
    QCOMPARE(c.piezas.size(), 2);
    QCOMPARE(c.piezas.first().value(u"estacion"_s).toString(), u"E1"_s);
}

void PruebaGenerador::unaHoraCada90()
{
    QVariantMap params = porDefecto();
    params.insert(u"estacion"_s, u"E1"_s);
    const Corrida c = correr(params, 3600);
    QCOMPARE(c.resultado.piezas, qint64(40));
    const QList<qint64> s = segundos(c.piezas);
    QCOMPARE(s.size(), 40);
    // The first piece comes one full interval after the start, not at the start itself.
    QCOMPARE(s.first(), qint64(90));
    QCOMPARE(s.at(1), qint64(180));
    // The piece at exactly hasta is made.
    QCOMPARE(s.last(), qint64(3600));
}

void PruebaGenerador::huecosDeUnSegundo()
{
    // Taken as plus or minus 5 around 1 second, the variation could give gaps of zero or less; the
    // shortest gap must still be 1.
    const Corrida c = correr({{u"estacion"_s, u"E1"_s}, {u"cada"_s, 1}, {u"variacion"_s, 5}}, 3600);
    const QList<qint64> s = segundos(c.piezas);
    QVERIFY(s.size() > 1000);
    // The first offset is itself a gap, measured from `desde`, so it starts the minimum.
    qint64 menor = s.first();
    for (qsizetype i = 1; i < s.size(); ++i)
        menor = qMin(menor, s.at(i) - s.at(i - 1));
    QCOMPARE(menor, qint64(1));
}

void PruebaGenerador::primerosRechazos()
{
    QVariantMap params = porDefecto();
    params.insert(u"estacion"_s, u"E1"_s);
    const Corrida c = correr(params, 200 * 90);
    QCOMPARE(c.piezas.size(), 200);
    QList<int> rechazadas;
    for (qsizetype i = 0; i < c.piezas.size(); ++i) {
        if (c.piezas.at(i).value(u"rechazo"_s).toBool())
            rechazadas.append(int(i + 1));
    }
    // Positions count from 1. Seven of 200 is 3.5 %, close to the 3 % asked for, but the exact
    // places depend on the sequence of draws.
    QCOMPARE(rechazadas, (QList<int>{63, 69, 72, 106, 121, 131, 183}));
}

void PruebaGenerador::primerosHuecos()
{
    const Corrida c = correr({{u"estacion"_s, u"E1"_s}, {u"cada"_s, 90}, {u"variacion"_s, 10}}, 300);
    // The gaps are 83, 93 and 81 seconds, each within 90 plus or minus 10.
    QCOMPARE(segundos(c.piezas).mid(0, 3), (QList<qint64>{83, 176, 257}));
}

void PruebaGenerador::generadoresIndependientes()
{
    const QVariantMap uno{{u"estacion"_s, u"E1"_s}, {u"cada"_s, 20}, {u"variacion"_s, 15}, {u"rechazos"_s, 40}};
    const QVariantMap dos{{u"estacion"_s, u"E2"_s}, {u"cada"_s, 7}, {u"variacion"_s, 6}, {u"rechazos"_s, 50}};
    const auto deE1 = [](const QList<QVariantMap> &piezas) {
        QList<QPair<qint64, bool>> lista;
        for (const QVariantMap &p : piezas) {
            if (p.value(u"estacion"_s) == u"E1"_s)
                lista.append({p.value(u"hora"_s).toLongLong(), p.value(u"rechazo"_s).toBool()});
        }
        return lista;
    };
    const Corrida solo = correr(uno, 3600);
    const Corrida juntos = correr(uno, 3600, {{u"n2"_s, dos}});
    // These two checks keep the comparison below from passing for nothing: the second generator
    // must really have added pieces, and the E1 list must not be empty.
    QVERIFY(juntos.piezas.size() > solo.piezas.size());
    QVERIFY(!deE1(solo.piezas).isEmpty());
    QCOMPARE(deE1(juntos.piezas), deE1(solo.piezas));
}

QTEST_GUILESS_MAIN(PruebaGenerador)
#include "PruebaGenerador.moc"
