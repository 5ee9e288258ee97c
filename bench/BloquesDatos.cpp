// Costs of the dashboard data blocks on tables as large as a snapshot holds
// (100000 rows): grouping into few and into many groups, and stacking tables.
// Not part of the test run. Counters: time per row ("por_renglon") and rows
// per second; the per-table time is the benchmark's own time.
#include "dashboards/agrupar.h"
#include "dashboards/bloquesDatos.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRenglones = 100000;

// Readings of a plant: time, station (the group), pieces, a state text and
// some empty cells, as a snapshot gives them.
std::shared_ptr<tablero::Tabla> lecturas(int grupos, int semilla)
{
    QRandomGenerator azar(semilla);
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"ts"_s, tablero::TipoColumna::fecha},
                   {u"estacion"_s, tablero::TipoColumna::numero},
                   {u"piezas"_s, tablero::TipoColumna::numero},
                   {u"estado"_s, tablero::TipoColumna::texto}};
    const QDateTime inicio(QDate(2026, 3, 2), QTime(6, 0));
    const QStringList estados{u"operando"_s, u"paro"_s, u"ajuste"_s, QString()};
    t->renglones.reserve(kRenglones);
    for (int i = 0; i < kRenglones; ++i) {
        const QVariant piezas = i % 97 == 0 ? QVariant() : QVariant(qint64(azar.bounded(500)));
        t->renglones.append({inicio.addSecs(i), qint64(azar.bounded(grupos)), piezas, estados.at(i % 4)});
    }
    return t;
}

QJsonObject calculo(const QString &columna, const QString &funcion)
{
    return {{u"columna"_s, columna}, {u"funcion"_s, funcion}};
}

void porRenglon(benchmark::State &estado)
{
    estado.SetItemsProcessed(estado.iterations() * kRenglones);
    estado.counters["por_renglon"] =
        benchmark::Counter(double(estado.iterations()) * kRenglones,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void agrupar(benchmark::State &estado)
{
    const int grupos = int(estado.range(0));
    tablero::Contexto c;
    c.nodoId = u"g"_s;
    c.entradas.insert(u"tabla"_s, {tablero::Valor(lecturas(grupos, 7))});
    c.params = {{u"por"_s, u"estacion"_s},
                {u"agregados"_s,
                 QJsonArray{calculo(u"piezas"_s, u"suma"_s), calculo(u"piezas"_s, u"conteo"_s),
                            calculo(u"piezas"_s, u"promedio"_s), calculo(u"piezas"_s, u"maximo"_s),
                            calculo(u"ts"_s, u"ultimo"_s), calculo(u"estado"_s, u"minimo"_s)}}};
    for (auto _ : estado) {
        const tablero::Resultado r = tablero::evaluarAgrupar(c);
        if (!r.error.isEmpty())
            estado.SkipWithError(r.error.toStdString().c_str());
        benchmark::DoNotOptimize(r);
    }
    porRenglon(estado);
}
BENCHMARK(agrupar)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

// Two machines of 50000 rows each, with one column of different name, so the
// result has a hole in every row.
void combinar(benchmark::State &estado)
{
    const int grupos = int(estado.range(0));
    auto a = lecturas(grupos, 1);
    auto b = lecturas(grupos, 2);
    a->renglones.resize(kRenglones / 2);
    b->renglones.resize(kRenglones / 2);
    b->columnas[3].nombre = u"estado_plc"_s;
    tablero::Contexto c;
    c.nodoId = u"c"_s;
    c.entradas.insert(u"tablas"_s, {tablero::Valor(a), tablero::Valor(b)});
    c.origenes.insert(u"tablas"_s, {u"Prensa 1"_s, u"Prensa 2"_s});
    for (auto _ : estado) {
        const tablero::Resultado r = tablero::evaluarCombinar(c);
        benchmark::DoNotOptimize(r);
    }
    porRenglon(estado);
}
BENCHMARK(combinar)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
