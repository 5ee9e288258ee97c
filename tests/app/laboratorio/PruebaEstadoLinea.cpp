// The practice line's model without a database: the rules at the start, the
// first completions of the delivered line, the kanban limit, stops, the clock
// that only moves forward, and the JSON form it is saved in.
#include "laboratorio/EstadoLinea.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The codes are running (1), stopped (3), waiting on the kanban limit (8) and waiting for material
// (9), as the expected events below show. The tests write the plain numbers, so a change here has
// to be carried into every expected list.
const CodigosEstado kCodigos{1, 3, 8, 9};
// A fixed UTC start; the expected events give their times as whole seconds after it.
const QDateTime kInicio = QDateTime(QDate(2026, 11, 26), QTime(6, 0), Qt::UTC);
constexpr quint32 kSemilla = 20261201;

// Each entry begins with the station and its cycle in seconds: the first machine finishes a piece
// at 56 s, the second at 61 s and the third at 78 s. The order matters, since events and stops
// refer to machines by position.
QList<ParametrosMaquina> maquinasEntregadas()
{
    return {{u"CORTADORA"_s, 56, 0.057, 0},      {u"ABOCARDADORA"_s, 61, 0.073, 7},
            {u"DOBLADORA"_s, 78, 0.072, 7},      {u"INSERCIONES"_s, 62, 0.03, 0},
            {u"PRUEBAS-FUGA"_s, 66, 0.04, 0},    {u"ENSAMBLE-FINAL"_s, 60, 0.02, 0}};
}

// In order: demand per hour, replenishment in hours, margin, pieces per container and whether
// kanban is followed. They give 50 × 0.5 × 1.10 / 5 = 5.5, rounded up to 6 cards, so the limit is
// 30 pieces.
ParametrosLinea parametrosEntregados()
{
    return {50, 0.5, 0.10, 5, true};
}

EstadoLinea lineaEntregada()
{
    return EstadoLinea(maquinasEntregadas(), parametrosEntregados(), kCodigos, kSemilla, kInicio);
}

// A fast machine feeding a slow one, neither making bad pieces.
EstadoLinea lineaRapidaLenta(const ParametrosLinea &p)
{
    // With cycles of 1 s and 1000 s, B is still on its first piece when A reaches any limit used
    // here, so A's count depends on the limit alone.
    return EstadoLinea({{u"A"_s, 1, 0, 0}, {u"B"_s, 1000, 0, 0}}, p, kCodigos, 1, kInicio);
}

// One expected event: the machine counted from 1, the seconds since kInicio, the totals of good
// and bad pieces up to then, and the state code the machine is left in.
struct EventoEsperado
{
    int maquina;
    qint64 segundo;
    qint64 buenas;
    qint64 malas;
    int estado;
};

void compararEventos(const QList<CambioMaquina> &reales, const QList<EventoEsperado> &esperados)
{
    // A failed check returns from this helper only, not from the test that called it. Comparing
    // the sizes first keeps the at(i) calls below inside both lists.
    QCOMPARE(reales.size(), esperados.size());
    for (int i = 0; i < reales.size(); ++i) {
        const CambioMaquina &r = reales.at(i);
        const EventoEsperado &e = esperados.at(i);
        // All fields go into one check so that a failure prints the whole event and not just the
        // first field that differs.
        QVERIFY2(r.maquina == e.maquina && r.ts == kInicio.addSecs(e.segundo) && r.buenas == e.buenas
                     && r.malas == e.malas && r.estado == e.estado,
                 qPrintable(u"evento %1: máquina %2 a %3 s, %4/%5, estado %6"_s.arg(i)
                                .arg(r.maquina)
                                .arg(kInicio.secsTo(r.ts))
                                .arg(r.buenas)
                                .arg(r.malas)
                                .arg(r.estado)));
        // The equality above compares instants, so it would also accept the same moment in another
        // zone. The zone needs its own check.
        QCOMPARE(r.ts.timeSpec(), Qt::UTC);
    }
}

// Turns the whole saved state into bytes, so that one comparison covers the clock, the seed and
// each machine. QJsonObject keeps its keys sorted, which makes equal states give equal text.
QByteArray jsonCompactoLinea(const EstadoLinea &l)
{
    return QJsonDocument(estadoAJson(l)).toJson(QJsonDocument::Compact);
}

} // namespace

class PruebaEstadoLinea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arranque();
    void primerasPiezas();
    void mismaHistoria();
    void limite_data();
    void limite();
    void esperaKanban();
    void contenedorCero();
    void paradaCongelaAvance();
    void paradaNueva();
    void sinAvance_data();
    void sinAvance();
    void sinMaquinas();
    void idaYVuelta();
    void jsonRechazado_data();
    void jsonRechazado();
    void jsonTiposAjenos();
    void avanceRecortado();
    void enteroJson_data();
    void enteroJson();
};

void PruebaEstadoLinea::arranque()
{
    EstadoLinea l = lineaEntregada();
    // Advancing by zero seconds still reports each machine's initial state. The first three can
    // start at once, while the other three wait for material with code 9.
    compararEventos(l.avanzar(0), {{1, 0, 0, 0, 1}, {2, 0, 0, 0, 1}, {3, 0, 0, 0, 1},
                                    {4, 0, 0, 0, 9}, {5, 0, 0, 0, 9}, {6, 0, 0, 0, 9}});
    QCOMPARE(l.reloj(), kInicio);
    QVERIFY(l.estados().at(2).enCurso);
    QVERIFY(!l.estados().at(3).enCurso);
}

void PruebaEstadoLinea::primerasPiezas()
{
    EstadoLinea l = lineaEntregada();
    l.avanzar(0);
    compararEventos(l.avanzar(60), {{1, 56, 1, 0, 1}});
    // The one piece finished by second 60 has moved the seed from about 0.005 to about 0.514 of
    // the 32-bit range. The check pins the random sequence, on which the later good and bad counts
    // depend.
    QVERIFY(qAbs(double(l.semilla()) / 4294967296.0 - 0.514) < 0.001);
    // Machine 4 starts at 78 s, when the slowest of the first three delivers its first good piece;
    // the pieces at 56 s and 61 s were not enough. At that shared instant the completion is listed
    // before the start it allows.
    compararEventos(l.avanzar(60), {{2, 61, 1, 0, 1}, {3, 78, 1, 0, 1}, {4, 78, 0, 0, 1}, {1, 112, 2, 0, 1}});
    QCOMPARE(l.reloj(), kInicio.addSecs(120));
    // The second piece ended at 112 s, so at 120 s the third has been worked on for 8 s.
    QCOMPARE(l.estados().at(0).avanceMs, 8000);
}

void PruebaEstadoLinea::mismaHistoria()
{
    EstadoLinea a = lineaEntregada();
    EstadoLinea b = lineaEntregada();
    const QList<CambioMaquina> ea = a.avanzar(8 * 3600);
    const QList<CambioMaquina> eb = b.avanzar(8 * 3600);
    QCOMPARE(ea.size(), eb.size());
    // Equal histories would prove little if they were short or held no bad piece, so the length
    // and the bad total are checked as well.
    QVERIFY(ea.size() > 1000);
    QCOMPARE(jsonCompactoLinea(a), jsonCompactoLinea(b));
    qint64 malas = 0;
    for (const EstadoMaquina &e : a.estados())
        malas += e.malas;
    QVERIFY2(malas > 0, "ocho horas sin una pieza mala");
}

void PruebaEstadoLinea::limite_data()
{
    QTest::addColumn<double>("reposicion");
    QTest::addColumn<double>("demanda");
    QTest::addColumn<double>("margen");
    QTest::addColumn<int>("contenedor");
    QTest::addColumn<qint64>("limite");
    // 50 × 0.5 × 1.10 / 5 = 5.5, rounded up to 6 cards of 5 pieces.
    QTest::addRow("entregada: 5.5 tarjetas, 6") << 0.5 << 50.0 << 0.10 << 5 << qint64(30);
    // 40 × 0.5 / 5 is exactly 4, and rounding up must not turn it into 5: 4 cards of 5 pieces are
    // 20.
    QTest::addRow("cociente exacto: 4 tarjetas, no 5") << 0.5 << 40.0 << 0.0 << 5 << qint64(20);
    QTest::addRow("contenedor 0") << 0.5 << 50.0 << 0.10 << 0 << qint64(0);
    QTest::addRow("contenedor negativo") << 0.5 << 50.0 << 0.10 << -3 << qint64(0);
    QTest::addRow("sin demanda") << 0.5 << 0.0 << 0.10 << 5 << qint64(0);
    // The number of cards is capped at the largest 32-bit integer before it is multiplied by the
    // container. The qint64 factor keeps the expected product from overflowing int.
    QTest::addRow("demanda desmedida") << 1.0 << 1e300 << 0.0 << 2 << qint64(2) * 2147483647;
}

void PruebaEstadoLinea::limite()
{
    QFETCH(double, reposicion);
    QFETCH(double, demanda);
    QFETCH(double, margen);
    QFETCH(int, contenedor);
    QFETCH(qint64, limite);
    // The parameters take demand first and replenishment second, the reverse of the data columns,
    // so the order here must not follow the table.
    EstadoLinea l(maquinasEntregadas(), {demanda, reposicion, margen, contenedor, true}, kCodigos, kSemilla, kInicio);
    QCOMPARE(l.limiteKanban(), limite);
}

void PruebaEstadoLinea::esperaKanban()
{
    EstadoLinea l = lineaRapidaLenta(parametrosEntregados());
    const QList<CambioMaquina> eventos = l.avanzar(100);
    // A stops once 30 pieces lie in front of B, the one B works on included.
    QCOMPARE(l.estados().at(0).buenas, 30);
    QCOMPARE(l.estados().at(0).estado, 8);
    QCOMPARE(eventos.last().maquina, 1);
    QCOMPARE(eventos.last().estado, 8);
    QCOMPARE(eventos.last().ts, kInicio.addSecs(30));

    ParametrosLinea sinKanban = parametrosEntregados();
    sinKanban.siguenKanban = false;
    l.fijarParametros(sinKanban);
    // Lifting the rule takes effect at the next step and is stamped with the current clock, 100 s.
    // The count stays at 30, as no piece was made during the wait.
    compararEventos(l.avanzar(0), {{1, 100, 30, 0, 1}});

    EstadoLinea masDemanda = lineaRapidaLenta(parametrosEntregados());
    masDemanda.avanzar(100);
    ParametrosLinea p = parametrosEntregados();
    p.demandaPzasHora = 100;  // 11 cards, 55 pieces
    masDemanda.fijarParametros(p);
    // A goes on from 30 pieces and needs 25 s more to reach 55. B takes 1000 s for its first
    // piece, so it frees no place meanwhile.
    masDemanda.avanzar(100);
    QCOMPARE(masDemanda.estados().at(0).buenas, 55);
}

void PruebaEstadoLinea::contenedorCero()
{
    ParametrosLinea p = parametrosEntregados();
    p.piezasContenedor = 0;
    EstadoLinea l(maquinasEntregadas(), p, kCodigos, kSemilla, kInicio);
    // A container of zero pieces gives a limit of zero, so the first three machines are held from
    // the start and the rest never receive material.
    compararEventos(l.avanzar(0), {{1, 0, 0, 0, 8}, {2, 0, 0, 0, 8}, {3, 0, 0, 0, 8},
                                    {4, 0, 0, 0, 9}, {5, 0, 0, 0, 9}, {6, 0, 0, 0, 9}});
    // Events are reported only on a change, so an hour of blocked machines gives none.
    QVERIFY(l.avanzar(3600).isEmpty());
}

void PruebaEstadoLinea::paradaCongelaAvance()
{
    EstadoLinea l = lineaEntregada();
    l.avanzar(30);
    QCOMPARE(l.estados().at(0).avanceMs, 30000);
    // Stops take the machine's index from 0, while the events number machines from 1.
    l.fijarParadaHasta(0, kInicio.addSecs(90));
    compararEventos(l.avanzar(0), {{1, 30, 0, 0, 3}});
    l.avanzar(30);
    // The clock is now at 60 s, yet the piece keeps the 30 s it had when the stop began.
    QCOMPARE(l.estados().at(0).avanceMs, 30000);
    QCOMPARE(l.estados().at(0).estado, 3);
    // The stop ends at 90 s; 26 s of the piece are left.
    QList<CambioMaquina> m1;
    // Machines 2 and 3 finish pieces at 61 s and 78 s within this same step, so only the first
    // machine's events are kept.
    for (const CambioMaquina &c : l.avanzar(60)) {
        if (c.maquina == 1)
            m1.append(c);
    }
    compararEventos(m1, {{1, 90, 0, 0, 1}, {1, 116, 1, 0, 1}});
}

void PruebaEstadoLinea::paradaNueva()
{
    EstadoLinea l = lineaEntregada();
    l.avanzar(0);
    l.fijarParadaHasta(1, kInicio.addSecs(600));
    l.fijarParadaHasta(1, kInicio.addSecs(10));  // an earlier stop replaces the later one
    l.fijarParadaHasta(6, kInicio.addSecs(600));  // outside the line: ignored
    l.fijarParadaHasta(-1, kInicio.addSecs(600));
    compararEventos(l.avanzar(0), {{2, 0, 0, 0, 3}});
    // The end of a stop is exclusive: at exactly 10 s the machine is running again.
    compararEventos(l.avanzar(10), {{2, 10, 0, 0, 1}});
    // A stop at the epoch stores 0, which is how a machine without a stop is kept.
    l.fijarParadaHasta(1, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    QCOMPARE(l.estados().at(1).paradaHastaMs, 0);
}

void PruebaEstadoLinea::sinAvance_data()
{
    QTest::addColumn<double>("segundos");
    QTest::addRow("cero") << 0.0;
    QTest::addRow("negativo") << -5.0;
    // The clock works in whole milliseconds, and 0.4 ms rounds to none.
    QTest::addRow("menos de medio milisegundo") << 0.0004;
    // NaN is false in every ordered comparison, so a plain test for zero or less would let it
    // through.
    QTest::addRow("NaN") << std::nan("");
}

void PruebaEstadoLinea::sinAvance()
{
    QFETCH(double, segundos);
    EstadoLinea l = lineaEntregada();
    const QList<CambioMaquina> eventos = l.avanzar(segundos);
    // The first call reports the six initial states even when time doesn't move; the second has
    // nothing new to tell. Neither may touch the clock, the jump count or the seed.
    QCOMPARE(eventos.size(), 6);
    QCOMPARE(l.reloj(), kInicio);
    QVERIFY(l.avanzar(segundos).isEmpty());
    QCOMPARE(l.saltosReloj(), 0);
    QCOMPARE(l.semilla(), kSemilla);
}

void PruebaEstadoLinea::sinMaquinas()
{
    EstadoLinea l({}, parametrosEntregados(), kCodigos, kSemilla, kInicio);
    QVERIFY(l.avanzar(90).isEmpty());
    QCOMPARE(l.reloj(), kInicio.addSecs(90));
    // With no completion to halt at, the clock covers the 90 s in a single jump.
    QCOMPARE(l.saltosReloj(), 1);
}

void PruebaEstadoLinea::idaYVuelta()
{
    EstadoLinea original = lineaEntregada();
    // The half second leaves the clock and the progress off a whole second, so a loss of
    // milliseconds in the JSON would show.
    original.avanzar(1000.5);
    original.fijarParadaHasta(2, original.reloj().addSecs(300));
    const QJsonObject json = QJsonDocument::fromJson(jsonCompactoLinea(original)).object();
    // The 64-bit counters and the seed are saved as text because a JSON number is read as a
    // double, exact only up to 2^53. States and flags are small enough for native types.
    QCOMPARE(json.value(u"semilla"_s).type(), QJsonValue::String);
    QCOMPARE(json.value(u"relojMs"_s).toString(), QString::number(original.relojMs()));
    const QJsonObject primera = json.value(u"maquinas"_s).toArray().at(0).toObject();
    QCOMPARE(primera.value(u"enCurso"_s).type(), QJsonValue::Bool);
    QCOMPARE(primera.value(u"estado"_s).type(), QJsonValue::Double);
    QCOMPARE(primera.value(u"buenas"_s).type(), QJsonValue::String);

    std::optional<EstadoLinea> copia = estadoDesdeJson(json, maquinasEntregadas(), parametrosEntregados(), kCodigos);
    QVERIFY(copia);
    QCOMPARE(jsonCompactoLinea(*copia), jsonCompactoLinea(original));
    // 5000 s runs past the pending stop of 300 s, so its end and the random sequence must both
    // have survived the save.
    const QList<CambioMaquina> a = original.avanzar(5000);
    const QList<CambioMaquina> b = copia->avanzar(5000);
    QCOMPARE(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        QCOMPARE(a.at(i).maquina, b.at(i).maquina);
        QCOMPARE(a.at(i).ts, b.at(i).ts);
        QCOMPARE(a.at(i).buenas, b.at(i).buenas);
        QCOMPARE(a.at(i).malas, b.at(i).malas);
        QCOMPARE(a.at(i).estado, b.at(i).estado);
    }
    QCOMPARE(jsonCompactoLinea(*copia), jsonCompactoLinea(original));
}

void PruebaEstadoLinea::jsonRechazado_data()
{
    QTest::addColumn<QString>("json");
    // A complete, valid machine. Each row pairs it with one defect, so the refusal can come from
    // that defect alone; fields missing in the short objects are not a reason to refuse.
    const QString m = uR"({"buenas":"1","malas":"0","n":"1","avanceMs":"0","enCurso":false,)"
                      uR"("paradaHastaMs":"0","estado":1})"_s;
    QTest::addRow("una máquina de más") << uR"({"relojMs":"0","semilla":"1","maquinas":[%1,%1,%1]})"_s.arg(m);
    QTest::addRow("una de menos") << uR"({"relojMs":"0","semilla":"1","maquinas":[%1]})"_s.arg(m);
    QTest::addRow("sin máquinas") << uR"({"relojMs":"0","semilla":"1"})"_s;
    QTest::addRow("máquinas no lista") << uR"({"relojMs":"0","semilla":"1","maquinas":{}})"_s;
    QTest::addRow("sin reloj") << uR"({"semilla":"1","maquinas":[%1,%1]})"_s.arg(m);
    QTest::addRow("sin semilla") << uR"({"relojMs":"0","maquinas":[%1,%1]})"_s.arg(m);
    QTest::addRow("buenas negativas")
        << uR"({"relojMs":"0","semilla":"1","maquinas":[%1,{"buenas":"-1"}]})"_s.arg(m);
    QTest::addRow("malas negativas") << uR"({"relojMs":"0","semilla":"1","maquinas":[%1,{"malas":-2}]})"_s.arg(m);
    QTest::addRow("n negativo") << uR"({"relojMs":"0","semilla":"1","maquinas":[{"n":"-5"},%1]})"_s.arg(m);
    QTest::addRow("avance negativo") << uR"({"relojMs":"0","semilla":"1","maquinas":[{"avanceMs":"-1"},%1]})"_s.arg(m);
}

void PruebaEstadoLinea::jsonRechazado()
{
    QFETCH(QString, json);
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    // Text that fails to parse would give an empty object and be refused for the wrong reason, so
    // a typing slip in a row is caught here.
    QVERIFY(!o.isEmpty());
    const QList<ParametrosMaquina> dos{{u"A"_s, 10, 0, 0}, {u"B"_s, 10, 0, 0}};
    QVERIFY(!estadoDesdeJson(o, dos, parametrosEntregados(), kCodigos));
}

void PruebaEstadoLinea::jsonTiposAjenos()
{
    // Values of the wrong type are read with their defaults, not refused; a
    // stop in the past is no stop.
    const QJsonObject o = QJsonDocument::fromJson(
        R"({"relojMs":1000.9,"semilla":"4294967297","maquinas":[{"enCurso":"true","estado":"1","paradaHastaMs":"5"},
            {"buenas":7,"enCurso":true,"estado":2.5}]})")
                              .object();
    const QList<ParametrosMaquina> dos{{u"A"_s, 10, 0, 0}, {u"B"_s, 10, 0, 0}};
    std::optional<EstadoLinea> l = estadoDesdeJson(o, dos, parametrosEntregados(), kCodigos);
    QVERIFY(l);
    // The fraction of 1000.9 is dropped, and the seed 4294967297, which is 2^32 + 1, keeps its low
    // 32 bits and becomes 1.
    QCOMPARE(l->relojMs(), 1000);
    QCOMPARE(l->semilla(), 1u);
    QCOMPARE(l->estados().at(0).enCurso, false);
    // Neither the text "1" nor 2.5 is accepted as a state code; both become -1, which is none of
    // the line's codes.
    QCOMPARE(l->estados().at(0).estado, -1);
    QCOMPARE(l->estados().at(0).paradaHastaMs, 5);
    QCOMPARE(l->estados().at(1).buenas, 7);
    QCOMPARE(l->estados().at(1).enCurso, true);
    QCOMPARE(l->estados().at(1).estado, -1);
}

void PruebaEstadoLinea::avanceRecortado()
{
    EstadoLinea l = lineaEntregada();
    l.avanzar(0);
    QJsonObject json = estadoAJson(l);
    QJsonArray maquinas = json.value(u"maquinas"_s).toArray();
    QJsonObject primera = maquinas.at(0).toObject();
    primera.insert(u"avanceMs"_s, u"99999999"_s);
    maquinas.replace(0, primera);
    json.insert(u"maquinas"_s, maquinas);
    std::optional<EstadoLinea> r = estadoDesdeJson(json, maquinasEntregadas(), parametrosEntregados(), kCodigos);
    QVERIFY(r);
    // The saved progress is cut to the machine's cycle of 56 s. Without the cut, far more time
    // than one piece needs would be carried over.
    QCOMPARE(r->estados().at(0).avanceMs, 56000);
    // The piece completes at the next step, at the same instant.
    compararEventos(r->avanzar(1), {{1, 0, 1, 0, 1}});
}

void PruebaEstadoLinea::enteroJson_data()
{
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<qint64>("entero");
    QTest::addRow("texto") << QJsonValue(u"123"_s) << qint64(123);
    QTest::addRow("texto negativo") << QJsonValue(u"-42"_s) << qint64(-42);
    // 2^53 + 1 is the first whole number a double cannot hold; going through one would give
    // 9007199254740992.
    QTest::addRow("más allá de un double") << QJsonValue(u"9007199254740993"_s) << qint64(9007199254740993LL);
    QTest::addRow("texto que no es número") << QJsonValue(u"12abc"_s) << qint64(0);
    QTest::addRow("texto vacío") << QJsonValue(u""_s) << qint64(0);
    QTest::addRow("número") << QJsonValue(12.9) << qint64(12);
    QTest::addRow("número negativo") << QJsonValue(-12.9) << qint64(-12);
    // Converting a double beyond the range of qint64 is undefined in C++, so the expected result
    // is the largest value, not whatever a cast gives.
    QTest::addRow("número enorme") << QJsonValue(1e300) << std::numeric_limits<qint64>::max();
    QTest::addRow("nulo") << QJsonValue(QJsonValue::Null) << qint64(0);
    QTest::addRow("falta") << QJsonValue(QJsonValue::Undefined) << qint64(0);
    QTest::addRow("verdadero") << QJsonValue(true) << qint64(0);
}

void PruebaEstadoLinea::enteroJson()
{
    QFETCH(QJsonValue, valor);
    QFETCH(qint64, entero);
    // The leading :: is needed because this test method has the same name and hides the free
    // function.
    QCOMPARE(::enteroJson(valor), entero);
}

QTEST_GUILESS_MAIN(PruebaEstadoLinea)
#include "PruebaEstadoLinea.moc"
