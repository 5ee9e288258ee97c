// The process block of a value-stream map over a window of 1000 and of 100000
// readings, side by side: it makes a few passes over the rows (counters,
// pieces per row, one scan back for the cycle) and turns into times only the
// rows of the last cycle, so the time per row ("por_renglon") should hardly
// grow with the window (a ratio of at most 1.5 between the two sizes). Not
// part of the test run.
//
// As in the other block benchmarks, each loop keeps the previous result until
// the next one is made, as the dashboard worker keeps its last evaluation.
#include "dashboards/proceso.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One reading every 10 s: cumulative good and bad counters (about one piece
// in three readings, a bad one now and then, a restart halfway), the state
// code as a number and the station.
std::shared_ptr<tablero::Tabla> historial(int renglones)
{
    QRandomGenerator azar(11);
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"ts"_s, tablero::TipoColumna::fecha},
                   {u"piezas_buenas"_s, tablero::TipoColumna::numero},
                   {u"piezas_malas"_s, tablero::TipoColumna::numero},
                   {u"estado_plc"_s, tablero::TipoColumna::numero},
                   {u"estacion_id"_s, tablero::TipoColumna::texto}};
    const QDateTime inicio(QDate(2026, 3, 2), QTime(6, 0));
    qint64 buenas = 5000;
    qint64 malas = 40;
    t->anteriores = {{inicio.addSecs(-10), buenas, malas, 1, u"E1"_s}};
    t->renglones.reserve(renglones);
    for (int i = 0; i < renglones; ++i) {
        if (i == renglones / 2)
            buenas = 0;
        if (azar.bounded(3) == 0)
            ++buenas;
        if (azar.bounded(50) == 0)
            ++malas;
        t->renglones.append({inicio.addSecs(10 * qint64(i)), buenas, malas, qint64(azar.bounded(4)), u"E1"_s});
    }
    return t;
}

std::shared_ptr<tablero::Tabla> estados()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"codigo"_s, tablero::TipoColumna::texto}, {u"nombre"_s, tablero::TipoColumna::texto},
                   {u"clase"_s, tablero::TipoColumna::texto}};
    t->renglones = {{u"0"_s, u"Apagada"_s, u"planeado"_s},
                    {u"1"_s, u"Operando"_s, u"operacion"_s},
                    {u"2"_s, u"Paro"_s, u"perdida"_s},
                    {u"3"_s, u"Ajuste"_s, u"operacion"_s}};
    return t;
}

std::shared_ptr<tablero::Tabla> maquinas()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"estacion_id"_s, tablero::TipoColumna::texto}, {u"inicial"_s, tablero::TipoColumna::numero}};
    for (int i = 0; i < 20; ++i)
        t->renglones.append({u"E%1"_s.arg(i), 10 * i});
    return t;
}

void porRenglon(benchmark::State &estado)
{
    const double renglones = double(estado.range(0));
    estado.SetItemsProcessed(int64_t(double(estado.iterations()) * renglones));
    estado.counters["por_renglon"] = benchmark::Counter(double(estado.iterations()) * renglones,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// range(1): 1 with both catalogues cabled, 0 with the history alone.
void proceso(benchmark::State &estado)
{
    tablero::Contexto c;
    c.nodoId = u"p1"_s;
    c.entradas.insert(u"datos"_s, {tablero::Valor(historial(int(estado.range(0))))});
    if (estado.range(1) == 1) {
        c.entradas.insert(u"estados"_s, {tablero::Valor(estados())});
        c.entradas.insert(u"maquinas"_s, {tablero::Valor(maquinas())});
    }
    c.params = {{u"piezasCiclo"_s, 20}};
    tablero::Resultado anterior;
    for (auto _ : estado) {
        tablero::Resultado r = tablero::evaluarProceso(c);
        if (!r.error.isEmpty() || r.vista.value(u"cicloSeg"_s).typeId() != QMetaType::Double)
            estado.SkipWithError("sin ciclo");
        anterior = std::move(r);
    }
    porRenglon(estado);
}
BENCHMARK(proceso)->ArgsProduct({{1000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
