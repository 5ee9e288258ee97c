// Evaluation of the two practice templates ("Línea de práctica" and
// "Overall") over the practice line's nine tables, with 1000 and with 100000
// readings per machine, side by side. The table blocks hand the snapshot's
// tables on without copying them and only the blocks that make a table (the
// combination of the six machines, the grouping, the OEE) copy rows, once;
// so the time per reading ("por_renglon") should grow at most twofold from
// the small line to the large one. Not part of the test run.
//
// Each loop keeps the previous evaluation until the next one is made, as the
// dashboard worker keeps its last one (see FiltrarBuscar.cpp for why), and
// starts after one evaluation made outside the measure.
#include "FotoPractica.h"
#include "dashboards/documentoJson.h"
#include "dashboards/evaluar.h"
#include "dashboards/plantillasPractica.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <map>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaquinasPractica = 6;

// One snapshot per size, made outside the measured loops.
const tablero::Foto &fotoDe(int lecturas)
{
    static std::map<int, tablero::Foto> fotos;
    auto it = fotos.find(lecturas);
    if (it == fotos.end())
        it = fotos.emplace(lecturas, fotoPractica(lecturas, QDateTime(QDate(2026, 3, 2), QTime(14, 0), QTimeZone::utc())))
                 .first;
    return it->second;
}

void evaluarPlantillaPractica(benchmark::State &estado)
{
    const qsizetype indice = estado.range(0);
    const int lecturas = int(estado.range(1));
    if (plantillasCargadas().size() <= indice) {
        estado.SkipWithError("Sin plantillas");
        return;
    }
    QString error;
    const std::optional<tablero::Documento> documento =
        tablero::leerDocumento(plantillasCargadas().at(indice).documento, &error);
    if (!documento) {
        estado.SkipWithError(error.toStdString().c_str());
        return;
    }
    estado.SetLabel(plantillasCargadas().at(indice).nombre.toStdString());
    const tablero::Foto &foto = fotoDe(lecturas);
    // The worker evaluates every second: what counts is the steady state,
    // not the first two evaluations, which take their memory from the
    // system (the second one while the first is still kept).
    tablero::Evaluacion anterior = tablero::evaluar(*documento, &foto, {});
    anterior = tablero::evaluar(*documento, &foto, {});
    for (auto _ : estado) {
        tablero::Evaluacion e = tablero::evaluar(*documento, &foto, {});
        anterior = std::move(e);
    }
    for (auto it = anterior.resultados.cbegin(); it != anterior.resultados.cend(); ++it) {
        if (!it->error.isEmpty()) {
            estado.SkipWithError(QString(it.key() + u": "_s + it->error).toStdString().c_str());
            return;
        }
    }
    const double renglones = double(kMaquinasPractica) * lecturas;
    estado.SetItemsProcessed(int64_t(double(estado.iterations()) * renglones));
    estado.counters["por_renglon"] = benchmark::Counter(double(estado.iterations()) * renglones,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(evaluarPlantillaPractica)
    ->ArgNames({"plantilla", "lecturas"})
    ->Args({0, 1000})
    ->Args({0, 100000})
    ->Args({1, 1000})
    ->Args({1, 100000})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
