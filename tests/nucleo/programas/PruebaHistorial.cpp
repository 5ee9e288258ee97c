/*
 * Builds histories from hand-made pieces and checks what can be read back from them as piece rows,
 * hour rows, single rows and totals. A history lives inside a node's state map: historialCon fills
 * it through registrarEnHistorial, and the cases then read that state through filasHistorial,
 * filaHistorial, totalHistorial and historialDe. Two cases go further, one running a whole
 * simulated graph and one looking at the block's catalogue entry. Hour rows follow local time, so
 * the case of the repeated hour passes only where the process's zone has Madrid's clock changes.
 */
#include "BloquesPrueba.h"
#include "FuenteMemoria.h"
#include "HistorialAgentes.h"
#include "bloquesLaboratorio.h"
#include "catalogo.h"
#include "simulacion.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a case says about one piece; rechazo decides whether its row must read "rechazo" or
// "buena".
struct PiezaHist
{
    QDateTime hora;
    QString estacion;
    bool rechazo = false;
};

// Pieces handed to the table view's hook one by one, as the runner does;
// `emitidas` counts what the hook passed on.
QVariantMap historialCon(const QList<PiezaHist> &piezas, int *emitidas = nullptr)
{
    // Starts empty and outlives the per-piece contexts, so the first piece has to create the
    // history and the later ones add to it.
    QVariantMap estado;
    int pasadas = 0;
    for (const PiezaHist &p : piezas) {
        ContextoSimulacion ctx;
        ctx.ahora = p.hora;
        // Counts a piece only if it leaves by "piezas" with its time, station and reject flag
        // unchanged, so a lost or altered piece shows as a lower count. The captured references
        // are good for this turn of the loop only.
        ctx.emitir = [&pasadas, &p](const QString &salida, const Agente &a) {
            if (salida == u"piezas" && a.hora == p.hora && a.estacion == p.estacion && a.rechazo == p.rechazo)
                ++pasadas;
        };
        registrarEnHistorial(ctx, u"piezas"_s, Agente{p.hora, p.estacion, p.rechazo, 0}, estado);
    }
    if (emitidas)
        *emitidas = pasadas;
    return estado;
}

// Day 16 falls in November, after the autumn clock change, so these local times are neither
// skipped nor repeated.
QDateTime horaLocal(int dia, int h, int m)
{
    return QDateTime(QDate(2026, 11, dia), QTime(h, m));
}

// Pieces one minute apart from 08:00, with stations alternating E0 and E1 and every third one a
// reject. Ten pieces end at 08:09, with rejects at positions 0, 3, 6 and 9.
QList<PiezaHist> piezasSeguidas(int cuantas)
{
    QList<PiezaHist> lista;
    for (int i = 0; i < cuantas; ++i)
        lista.append({horaLocal(16, 8, 0).addSecs(60 * i), u"E%1"_s.arg(i % 2), i % 3 == 0});
    return lista;
}

} // namespace

// The table view's history of one node: recording, the piece rows and the
// hour rows, in a zone with daylight saving.
class PruebaHistorial : public QObject
{
    Q_OBJECT

private slots:
    void sinPiezas();
    void exactas_data();
    void exactas();
    void fila();
    void horasVarias();
    void diezHoras();
    void nNoPositivo_data();
    void nNoPositivo();
    void mayusculas();
    void horaRepetida();
    void otroTipoNoEsHistorial();
    void unaVezPorVista();
    void catalogo();
};

// A state without a history must read as empty through each reader, as a node does before its
// first piece.
void PruebaHistorial::sinPiezas()
{
    const QVariantMap vacio;
    QCOMPARE(filasHistorial(vacio, u"exacta"_s, 5), QVariantList());
    QCOMPARE(filasHistorial(vacio, u"horas"_s, 5), QVariantList());
    QCOMPARE(filaHistorial(vacio, 0), QVariantMap());
    QCOMPARE(totalHistorial(vacio), 0);
    QVERIFY(historialDe(vacio).isNull());
}

void PruebaHistorial::exactas_data()
{
    QTest::addColumn<int>("piezas");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<qint64>>("numeros");
    // Row numbers count from 1 over the whole history and run oldest first. Asking for more rows
    // than there are pieces gives them all; asking for 3 of ten gives the last three, 8 to 10.
    QTest::newRow("dos, n 5") << 2 << 5 << QList<qint64>{1, 2};
    QTest::newRow("diez, n 3") << 10 << 3 << QList<qint64>{8, 9, 10};
    QTest::newRow("diez, n 10") << 10 << 10 << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

void PruebaHistorial::exactas()
{
    QFETCH(int, piezas);
    QFETCH(int, n);
    QFETCH(QList<qint64>, numeros);
    int emitidas = 0;
    const QList<PiezaHist> lista = piezasSeguidas(piezas);
    const QVariantMap estado = historialCon(lista, &emitidas);
    QCOMPARE(emitidas, piezas);
    QCOMPARE(totalHistorial(estado), qint64(piezas));
    const QVariantList filas = filasHistorial(estado, u"exacta"_s, n);
    // Checked before the loop, which indexes numeros by row.
    QCOMPARE(filas.size(), numeros.size());
    for (int i = 0; i < filas.size(); ++i) {
        const QVariantMap f = filas.at(i).toMap();
        const qint64 num = numeros.at(i);
        QCOMPARE(f.value(u"n"_s).toLongLong(), num);
        // Numbers start at 1 and the list at 0: row number 8 is lista.at(7), the good piece of E1
        // at 08:07.
        const PiezaHist &p = lista.at(num - 1);
        QCOMPARE(f.value(u"hora"_s).toDateTime(), p.hora);
        QCOMPARE(f.value(u"estacion"_s).toString(), p.estacion);
        QCOMPARE(f.value(u"tipo"_s).toString(), p.rechazo ? u"rechazo"_s : u"buena"_s);
    }
    // Any mode but "horas" reads as the exact one.
    QCOMPARE(filasHistorial(estado, u"otra"_s, n), filas);
}

void PruebaHistorial::fila()
{
    // Positions here are zero-based while "n" is one-based, so with four pieces position 3 reads
    // as number 4, and -1 and 4 fall outside and give an empty map.
    const QVariantMap estado = historialCon(piezasSeguidas(4));
    QCOMPARE(filaHistorial(estado, -1), QVariantMap());
    QCOMPARE(filaHistorial(estado, 4), QVariantMap());
    QCOMPARE(filaHistorial(estado, 3).value(u"n"_s).toLongLong(), 4);
    QCOMPARE(filaHistorial(estado, 0).value(u"tipo"_s).toString(), u"rechazo"_s);

    // A position past the names reads as an empty station.
    historialDe(estado)->estaciones[1] = 40;
    // The write went through the shared pointer, so the const map sees it. The pieces brought only
    // two names, E0 and E1, and 40 lies past both.
    QCOMPARE(filaHistorial(estado, 1).value(u"estacion"_s).toString(), QString());
}

void PruebaHistorial::horasVarias()
{
    const QVariantMap estado = historialCon({{horaLocal(16, 8, 10), u"A"_s, false},
                                             {horaLocal(16, 8, 50), u"B"_s, true},
                                             {horaLocal(16, 9, 5), u"A"_s, false}});
    const QVariantList filas = filasHistorial(estado, u"horas"_s, 3);
    // Three rows were asked for, but only two hours have pieces.
    QCOMPARE(filas.size(), 2);
    const QVariantMap ocho = filas.at(0).toMap();
    QCOMPARE(ocho.value(u"hora"_s).toDateTime(), horaLocal(16, 8, 0));
    QCOMPARE(ocho.value(u"agentes"_s).toLongLong(), 2);
    QCOMPARE(ocho.value(u"buenas"_s).toLongLong(), 1);
    QCOMPARE(ocho.value(u"rechazos"_s).toLongLong(), 1);
    // One hour with pieces from A and B has no single station to show, so it reads "varias"; the
    // next hour, with A alone, keeps the name.
    QCOMPARE(ocho.value(u"estacion"_s).toString(), u"varias"_s);
    const QVariantMap nueve = filas.at(1).toMap();
    QCOMPARE(nueve.value(u"hora"_s).toDateTime(), horaLocal(16, 9, 0));
    QCOMPARE(nueve.value(u"agentes"_s).toLongLong(), 1);
    QCOMPARE(nueve.value(u"buenas"_s).toLongLong(), 1);
    QCOMPARE(nueve.value(u"rechazos"_s).toLongLong(), 0);
    QCOMPARE(nueve.value(u"estacion"_s).toString(), u"A"_s);
}

void PruebaHistorial::diezHoras()
{
    // Two pieces in each of ten hours, with an hour without pieces among them.
    QList<PiezaHist> lista;
    QList<int> horas{6, 7, 8, 9, 10, 11, 12, 13, 15, 16};
    for (int h : horas) {
        // Minutes 0 and 59 are the two ends of an hour, and both must land in the same row.
        lista.append({horaLocal(16, h, 0), u"E"_s, false});
        lista.append({horaLocal(16, h, 59), u"E"_s, true});
    }
    const QVariantMap estado = historialCon(lista);
    const QVariantList filas = filasHistorial(estado, u"horas"_s, 3);
    QCOMPARE(filas.size(), 3);
    // The limit counts hours that have pieces: 14 gets no empty row, so the last three are 13, 15
    // and 16.
    const QList<int> esperadas{13, 15, 16};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap f = filas.at(i).toMap();
        QCOMPARE(f.value(u"hora"_s).toDateTime(), horaLocal(16, esperadas.at(i), 0));
        QCOMPARE(f.value(u"agentes"_s).toLongLong(), 2);
        QCOMPARE(f.value(u"rechazos"_s).toLongLong(), 1);
        QCOMPARE(f.value(u"estacion"_s).toString(), u"E"_s);
    }
}

void PruebaHistorial::nNoPositivo_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<int>("n");
    QTest::newRow("exacta 0") << u"exacta"_s << 0;
    QTest::newRow("exacta -1") << u"exacta"_s << -1;
    QTest::newRow("horas 0") << u"horas"_s << 0;
    QTest::newRow("horas -1") << u"horas"_s << -1;
}

void PruebaHistorial::nNoPositivo()
{
    QFETCH(QString, modo);
    QFETCH(int, n);
    // Pieces are present, so the empty list comes from n alone, in both modes.
    QCOMPARE(filasHistorial(historialCon(piezasSeguidas(3)), modo, n), QVariantList());
}

void PruebaHistorial::mayusculas()
{
    const QVariantMap estado =
        historialCon({{horaLocal(16, 8, 0), u"a"_s, false}, {horaLocal(16, 8, 1), u"A"_s, false}});
    const QSharedPointer<HistorialAgentes> h = historialDe(estado);
    QVERIFY(h);
    // Names are told apart by case and kept in order of arrival, so "a" and "A" count as two
    // stations and their shared hour reads "varias".
    QCOMPARE(h->nombres, (QStringList{u"a"_s, u"A"_s}));
    QCOMPARE(filasHistorial(estado, u"horas"_s, 1).at(0).toMap().value(u"estacion"_s).toString(), u"varias"_s);
}

void PruebaHistorial::horaRepetida()
{
    // 25 October 2026, Madrid: at 03:00 summer time the clocks go back to
    // 02:00, so 02:30 happens twice.
    const QDateTime primera = QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC);
    const QDateTime segunda = primera.addSecs(3600);
    // 00:30 UTC is 02:30 at UTC+2 and 01:30 UTC is 02:30 at UTC+1. These two checks stop the case
    // early in a zone with other rules.
    QCOMPARE(primera.toLocalTime().time(), QTime(2, 30));
    QCOMPARE(segunda.toLocalTime().time(), QTime(2, 30));
    const QVariantMap estado = historialCon({{primera.addSecs(-3600), u"E"_s, false},
                                             {primera.toLocalTime(), u"E"_s, false},
                                             {segunda.toLocalTime(), u"E"_s, true},
                                             {segunda.addSecs(3600).toLocalTime(), u"E"_s, false}});
    const QVariantList filas = filasHistorial(estado, u"horas"_s, 7);
    // The pieces fall at 01:30, 02:30, 02:30 and 03:30 local time, the first one handed over in
    // UTC. Both 02:30 pieces share a row, which gives three rows.
    QCOMPARE(filas.size(), 3);
    const QVariantMap repetida = filas.at(1).toMap();
    QCOMPARE(repetida.value(u"agentes"_s).toLongLong(), 2);
    QCOMPARE(repetida.value(u"rechazos"_s).toLongLong(), 1);
    // Compared as an instant because 02:00 local is ambiguous: the row must carry the first one,
    // 00:00 UTC.
    QCOMPARE(repetida.value(u"hora"_s).toDateTime().toMSecsSinceEpoch(),
             QDateTime(QDate(2026, 10, 25), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    QCOMPARE(filas.at(2).toMap().value(u"hora"_s).toDateTime().time(), QTime(3, 0));
}

void PruebaHistorial::otroTipoNoEsHistorial()
{
    // The key is there but holds a string, which must read as no history at all.
    const QVariantMap estado{{u"historial"_s, u"no"_s}};
    QVERIFY(historialDe(estado).isNull());
    QCOMPARE(totalHistorial(estado), 0);
    QCOMPARE(filasHistorial(estado, u"exacta"_s, 3), QVariantList());
    QCOMPARE(filaHistorial(estado, 0), QVariantMap());
}

void PruebaHistorial::unaVezPorVista()
{
    // Generator → table view → good pieces: every piece counted once on each
    // side, and the copies of the state share one history.
    GrafoPrueba g;
    // With rechazos at 0 no piece is a reject, so the good-pieces block at the end can be held to
    // the full number generated.
    g.nodo(u"g"_s, u"generadorPiezas"_s,
           {{u"estacion"_s, u"E1"_s}, {u"cada"_s, 60}, {u"variacion"_s, 0}, {u"rechazos"_s, 0}});
    g.nodo(u"v"_s, u"vistaTabla"_s, {{u"filas"_s, 3}}).piezas(u"g"_s, u"v"_s);
    g.nodo(u"c"_s, u"piezasBuenas"_s).piezas(u"v"_s, u"c"_s);
    FuenteMemoria fuente;
    const QDateTime desde = horaLocal(16, 8, 0);
    const ResultadoSimulacion r = correrSimulacion(g.objeto(), desde, desde.addSecs(3600), fuente, 7, {});
    QVERIFY2(r.bien, qPrintable(r.error));
    const qint64 generados = r.estados.value(u"g"_s).value(u"generados"_s).toLongLong();
    // Without this, a run that made no pieces would pass the equalities below as 0 = 0.
    QVERIFY(generados > 0);
    QCOMPARE(r.piezas, generados);
    QCOMPARE(totalHistorial(r.estados.value(u"v"_s)), generados);
    QCOMPARE(r.estados.value(u"c"_s).value(u"porEstacion"_s).toMap().value(u"E1"_s).toLongLong(), generados);
    const QVariantMap copia = r.estados.value(u"v"_s);
    // Same address, not just equal content: copying a state does not take a snapshot of its
    // history, and a change through one copy shows in the other.
    QCOMPARE(historialDe(copia).data(), historialDe(r.estados.value(u"v"_s)).data());
}

void PruebaHistorial::catalogo()
{
    const DefBloque *def = buscarBloque(u"vistaTabla"_s);
    QVERIFY(def);
    QVERIFY(def->soloSimulacion);
    QVERIFY(def->alLlegarAgente);
    // No start hook: the history comes into being with the first piece, which is why the readers
    // must cope with a state that has none.
    QVERIFY(!def->alIniciar);
    QCOMPARE(def->params.size(), 1);
}

QTEST_GUILESS_MAIN(PruebaHistorial)
#include "PruebaHistorial.moc"
