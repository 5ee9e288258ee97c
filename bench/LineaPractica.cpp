// The practice line's model over a simulated hour and a simulated day of the
// delivered line, each from its start: the cost per event of both should be
// about the same (at most 1.5 times apart), and the clock should jump about
// once per event instant, never once per second. Not part of the test run.
#include "laboratorio/EstadoLinea.h"

#include <QSet>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

EstadoLinea lineaDelBanco()
{
    const QList<ParametrosMaquina> maquinas{
        {u"CORTADORA"_s, 56, 0.057, 0},   {u"ABOCARDADORA"_s, 61, 0.073, 7}, {u"DOBLADORA"_s, 78, 0.072, 7},
        {u"INSERCIONES"_s, 62, 0.03, 0},  {u"PRUEBAS-FUGA"_s, 66, 0.04, 0},  {u"ENSAMBLE-FINAL"_s, 60, 0.02, 0}};
    return EstadoLinea(maquinas, {50, 0.5, 0.10, 5, true}, {1, 3, 8, 9}, 20261201,
                       QDateTime(QDate(2026, 11, 26), QTime(12, 0), Qt::UTC));
}

void avanzarLinea(benchmark::State &estado, double segundos)
{
    qint64 eventos = 0;
    qint64 saltos = 0;
    qint64 instantes = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        EstadoLinea linea = lineaDelBanco();
        estado.ResumeTiming();
        const QList<CambioMaquina> cambios = linea.avanzar(segundos);
        benchmark::DoNotOptimize(cambios.size());
        estado.PauseTiming();
        eventos += cambios.size();
        saltos += linea.saltosReloj();
        QSet<qint64> distintos;
        for (const CambioMaquina &c : cambios)
            distintos.insert(c.ts.toMSecsSinceEpoch());
        instantes += distintos.size();
        estado.ResumeTiming();
    }
    estado.counters["por_evento"] = benchmark::Counter(double(eventos), benchmark::Counter::kIsRate
                                                                            | benchmark::Counter::kInvert);
    estado.counters["eventos"] = benchmark::Counter(double(eventos), benchmark::Counter::kAvgIterations);
    // One jump per instant with events: the start's own events need none, and
    // the last jump, to the end of the span, may bring none.
    estado.counters["saltos"] = benchmark::Counter(double(saltos), benchmark::Counter::kAvgIterations);
    estado.counters["instantes"] = benchmark::Counter(double(instantes), benchmark::Counter::kAvgIterations);
}

void unaHora(benchmark::State &estado)
{
    avanzarLinea(estado, 3600);
}

void unDia(benchmark::State &estado)
{
    avanzarLinea(estado, 24 * 3600);
}

} // namespace

BENCHMARK(unaHora)->Unit(benchmark::kMicrosecond);
BENCHMARK(unDia)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
