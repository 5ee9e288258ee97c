// The OEE block over six stations with 1000 and with 100000 readings each,
// side by side. Its work is linear (hash maps for states and cycles, one
// stable sort per station that an in-order table skips, one pass over the
// intervals), so the time per row ("por_renglon") should grow at most twofold
// from the small table to the large one. Not part of the test run.
//
// As in the other block benchmarks, each loop keeps the previous result until
// the next one is made, as the dashboard worker keeps its last evaluation.
#include "dashboards/oee.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEstaciones = 6;

// The six machines interleaved as a combined table holds them: one reading
// per machine every 10 s, cumulative counters (a restart halfway), the state
// code as a number, and the reading before the window of each machine.
std::shared_ptr<tablero::Tabla> lineaDeSeis(int porEstacion)
{
    QRandomGenerator azar(7);
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"ts"_s, tablero::TipoColumna::fecha},
                   {u"piezas_buenas"_s, tablero::TipoColumna::numero},
                   {u"piezas_malas"_s, tablero::TipoColumna::numero},
                   {u"estado_plc"_s, tablero::TipoColumna::numero},
                   {u"estacion_id"_s, tablero::TipoColumna::texto}};
    const QDateTime inicio(QDate(2026, 3, 2), QTime(6, 0));
    t->desde = inicio;
    t->hasta = inicio.addSecs(10 * qint64(porEstacion));
    qint64 buenas[kEstaciones] = {};
    qint64 malas[kEstaciones] = {};
    for (int e = 0; e < kEstaciones; ++e)
        t->anteriores.append({inicio.addSecs(-5), buenas[e], malas[e], 1, u"M%1"_s.arg(e + 1)});
    t->renglones.reserve(qsizetype(porEstacion) * kEstaciones);
    for (int i = 0; i < porEstacion; ++i) {
        for (int e = 0; e < kEstaciones; ++e) {
            if (i == porEstacion / 2)
                buenas[e] = 0;
            if (azar.bounded(3) == 0)
                ++buenas[e];
            if (azar.bounded(50) == 0)
                ++malas[e];
            t->renglones.append({inicio.addSecs(10 * qint64(i) + e), buenas[e], malas[e], qint64(azar.bounded(5)),
                                 u"M%1"_s.arg(e + 1)});
        }
    }
    return t;
}

std::shared_ptr<tablero::Tabla> estados()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"codigo"_s, tablero::TipoColumna::texto}, {u"clase"_s, tablero::TipoColumna::texto}};
    // Code 4 is missing on purpose: a share of the time counts as lost.
    t->renglones = {{u"0"_s, u"planeado"_s}, {u"1"_s, u"operacion"_s}, {u"2"_s, u"perdida"_s},
                    {u"3"_s, u"operacion"_s}};
    return t;
}

std::shared_ptr<tablero::Tabla> maquinas()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"estacion_id"_s, tablero::TipoColumna::texto},
                   {u"ciclo_ideal_seg"_s, tablero::TipoColumna::numero}};
    for (int e = 0; e < kEstaciones; ++e)
        t->renglones.append({u"M%1"_s.arg(e + 1), 20 + e});
    return t;
}

void oee(benchmark::State &estado)
{
    const double renglones = double(estado.range(0)) * kEstaciones;
    tablero::Contexto c;
    c.nodoId = u"o1"_s;
    c.entradas.insert(u"datos"_s, {tablero::Valor(lineaDeSeis(int(estado.range(0))))});
    c.entradas.insert(u"estados"_s, {tablero::Valor(estados())});
    c.entradas.insert(u"maquinas"_s, {tablero::Valor(maquinas())});
    tablero::Resultado anterior;
    for (auto _ : estado) {
        tablero::Resultado r = tablero::evaluarOee(c);
        if (!r.error.isEmpty() || !std::get_if<QVariant>(&r.salidas[u"oee"_s])->isValid())
            estado.SkipWithError("sin OEE");
        anterior = std::move(r);
    }
    estado.SetItemsProcessed(int64_t(double(estado.iterations()) * renglones));
    estado.counters["por_renglon"] = benchmark::Counter(double(estado.iterations()) * renglones,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(oee)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
