// Cost of evaluating a whole dashboard document as its size grows: generated
// documents of 100, 500 and 2000 blocks over a synthetic snapshot of twenty
// machine tables. Not part of the test run. The evaluation should stay linear
// in blocks and cables: the time for 500 blocks at most about 6 times the time
// for 100 (counter "por_bloque" stays flat). "orden" times the dependency
// order alone, without the blocks' own work.
#include "dashboards/evaluar.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTablas = 20;
constexpr int kRenglones = 200;

tablero::Foto foto()
{
    QRandomGenerator azar(11);
    tablero::Foto f;
    const QDateTime inicio(QDate(2026, 3, 2), QTime(6, 0));
    for (int i = 0; i < kTablas; ++i) {
        auto t = std::make_shared<tablero::Tabla>();
        t->nombre = u"scada.maquina_%1"_s.arg(i);
        t->columnas = {{u"ts"_s, tablero::TipoColumna::fecha},
                       {u"estacion"_s, tablero::TipoColumna::numero},
                       {u"piezas"_s, tablero::TipoColumna::numero}};
        for (int r = 0; r < kRenglones; ++r)
            t->renglones.append({inicio.addSecs(60 * r), qint64(i % 6), qint64(azar.bounded(50))});
        f.tablas.insert(t->nombre, t);
    }
    f.hora = inicio.addSecs(60 * kRenglones);
    return f;
}

tablero::Nodo nodo(const QString &id, const QString &tipo, const QJsonObject &params = {})
{
    tablero::Nodo n;
    n.id = id;
    n.tipo = tipo;
    n.titulo = id;
    n.params = params;
    return n;
}

// Groups of five blocks and five cables: two machine tables stacked, grouped
// by station and drawn as a process, the processes chained by flow cables
// into one long line. The nodes are written newest group first, so the order
// has to be found rather than read off the document.
tablero::Documento documento(int bloques)
{
    const QJsonObject agrupar{
        {u"por"_s, u"estacion"_s},
        {u"agregados"_s, QJsonArray{QJsonObject{{u"columna"_s, u"piezas"_s}, {u"funcion"_s, u"suma"_s}}}}};
    tablero::Documento d;
    for (int g = bloques / 5 - 1; g >= 0; --g) {
        const QString n = QString::number(g);
        const auto tabla = [g](int k) {
            // Half the tables cut to the last hours, as most dashboards do.
            return QJsonObject{{u"tabla"_s, u"scada.maquina_%1"_s.arg((2 * g + k) % kTablas)},
                               {u"periodo"_s, k == 0 ? u"todo"_s : u"ultimas"_s},
                               {u"horas"_s, 2}};
        };
        d.nodos.append(nodo(u"p"_s + n, u"proceso"_s));
        d.nodos.append(nodo(u"g"_s + n, u"agrupar"_s, agrupar));
        d.nodos.append(nodo(u"c"_s + n, u"combinar"_s));
        d.nodos.append(nodo(u"a"_s + n, u"tabla"_s, tabla(0)));
        d.nodos.append(nodo(u"b"_s + n, u"tabla"_s, tabla(1)));
        d.cables.append({u"a"_s + n, u"tabla"_s, u"c"_s + n, u"tablas"_s});
        d.cables.append({u"b"_s + n, u"tabla"_s, u"c"_s + n, u"tablas"_s});
        d.cables.append({u"c"_s + n, u"tabla"_s, u"g"_s + n, u"tabla"_s});
        d.cables.append({u"g"_s + n, u"tabla"_s, u"p"_s + n, u"datos"_s});
        if (g > 0)
            d.cables.append({u"p"_s + QString::number(g - 1), u"flujo"_s, u"p"_s + n, u"flujo"_s});
    }
    return d;
}

void porBloque(benchmark::State &estado, int bloques)
{
    estado.SetComplexityN(bloques);
    estado.counters["por_bloque"] = benchmark::Counter(double(estado.iterations()) * bloques,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void evaluar(benchmark::State &estado)
{
    const int bloques = int(estado.range(0));
    const tablero::Documento d = documento(bloques);
    const tablero::Foto f = foto();
    for (auto _ : estado) {
        const tablero::Evaluacion e = tablero::evaluar(d, &f, {});
        if (e.resultados.size() != bloques)
            estado.SkipWithError("no every block has a result");
        benchmark::DoNotOptimize(e);
    }
    porBloque(estado, bloques);
}
BENCHMARK(evaluar)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void orden(benchmark::State &estado)
{
    const int bloques = int(estado.range(0));
    const tablero::Documento d = documento(bloques);
    for (auto _ : estado) {
        const QStringList o = tablero::ordenDeEvaluacion(d);
        if (o.size() != bloques)
            estado.SkipWithError("a block was left out of the order");
        benchmark::DoNotOptimize(o);
    }
    porBloque(estado, bloques);
}
BENCHMARK(orden)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
