// The table view's history: the hour rows of the last 7 hours over two
// histories whose last 8 hours hold the same 2000 pieces, one of 2·10^3
// pieces in all and one of 2·10^6 (the cost per call should be within 1.5
// times); one piece row read by index, and the recording of a piece, at both
// sizes. Not part of the test run.
#include "HistorialAgentes.h"
#include "bloquesLaboratorio.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kPiezasRecientes = 2000;
constexpr qint64 kMsOchoHoras = 8 * 3600 * 1000;

// `total` pieces; the last 2000 spread evenly over the last 8 hours, the rest
// one a second before them.
QVariantMap historialDePiezas(qint64 total)
{
    const qint64 fin = QDateTime(QDate(2026, 11, 16), QTime(14, 0)).toMSecsSinceEpoch();
    const qint64 inicioRecientes = fin - kMsOchoHoras;
    const qint64 antiguas = total - kPiezasRecientes;
    QVariantMap estado;
    ContextoSimulacion ctx;
    const QStringList estaciones{u"E1"_s, u"E2"_s, u"E3"_s};
    for (qint64 i = 0; i < total; ++i) {
        const qint64 ms = i < antiguas ? inicioRecientes - (antiguas - i) * 1000
                                       : inicioRecientes + (i - antiguas + 1) * (kMsOchoHoras / kPiezasRecientes);
        registrarEnHistorial(ctx, u"piezas"_s,
                             Agente{QDateTime::fromMSecsSinceEpoch(ms), estaciones.at(i % 3), i % 17 == 0, i + 1},
                             estado);
    }
    return estado;
}

const QVariantMap &historialPorTamano(qint64 total)
{
    static const QVariantMap chico = historialDePiezas(2000);
    static const QVariantMap grande = historialDePiezas(2000000);
    return total <= 2000 ? chico : grande;
}

void horasSiete(benchmark::State &estado)
{
    const QVariantMap &h = historialPorTamano(estado.range(0));
    for (auto _ : estado)
        benchmark::DoNotOptimize(filasHistorial(h, u"horas"_s, 7));
}

// Rows are asked in order, as the full list scrolls.
void filaPorIndice(benchmark::State &estado)
{
    const QVariantMap &h = historialPorTamano(estado.range(0));
    const qint64 total = totalHistorial(h);
    qint64 i = 0;
    for (auto _ : estado) {
        benchmark::DoNotOptimize(filaHistorial(h, i));
        i = (i + 1) % total;
    }
}

// The cost of one piece while a history grows to the given size.
void registrar(benchmark::State &estado)
{
    const qint64 total = estado.range(0);
    ContextoSimulacion ctx;
    const QDateTime hora(QDate(2026, 11, 16), QTime(6, 0));
    for (auto _ : estado) {
        QVariantMap h;
        for (qint64 i = 0; i < total; ++i)
            registrarEnHistorial(ctx, u"piezas"_s, Agente{hora, u"E1"_s, false, i + 1}, h);
        benchmark::DoNotOptimize(h);
    }
    estado.SetItemsProcessed(estado.iterations() * total);
}

} // namespace

BENCHMARK(horasSiete)->Arg(2000)->Arg(2000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(filaPorIndice)->Arg(2000)->Arg(2000000)->Unit(benchmark::kNanosecond);
BENCHMARK(registrar)->Arg(2000)->Arg(2000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
