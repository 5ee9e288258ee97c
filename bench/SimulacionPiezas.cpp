// The Laboratorio's simulation runner: a generator of one piece a second with
// a variation of 5 s into two statistics blocks, at about 2·10^4 and 2·10^6
// pieces, so the cost per piece of both sizes can be compared; and a run of
// 24 days at one piece a second, which ends at the cap of 2·10^6 pieces and
// should cost about what the large run does. Not part of the test run.
#include "FuenteDatos.h"
#include "simulacion.h"

#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The generator reads nothing; the ordinary part is empty.
class FuenteVacia : public FuenteDatos
{
public:
    QList<Turno> turnos(QString *) override { return {}; }
    QList<Renglon> filas(const QString &, const QString &, const QString &, const QVariant &, QString *) override
    {
        return {};
    }
    std::optional<Renglon> fila(const QString &, const QString &, const QVariant &, QString *) override
    {
        return std::nullopt;
    }
    std::optional<double> suma(const QString &, const QString &, const QString &, const QDateTime &,
                               const QDateTime &, QString *) override
    {
        return 0.0;
    }
};

QJsonObject programaPiezas(int variacion)
{
    const auto nodo = [](const QString &id, const QString &tipo, const QJsonObject &params = {}) {
        return QJsonObject{{u"id"_s, id}, {u"tipo"_s, tipo}, {u"params"_s, params}};
    };
    const auto cable = [](const QString &hacia) {
        return QJsonObject{{u"desde"_s, u"g"_s}, {u"salida"_s, u"piezas"_s}, {u"hacia"_s, hacia},
                           {u"entrada"_s, u"piezas"_s}};
    };
    const QJsonObject generador{
        {u"estacion"_s, u"E1"_s}, {u"cada"_s, 1}, {u"variacion"_s, variacion}, {u"rechazos"_s, 3}};
    return {{u"formato"_s, 1},
            {u"nodos"_s, QJsonArray{nodo(u"g"_s, u"generadorPiezas"_s, generador), nodo(u"b"_s, u"piezasBuenas"_s),
                                    nodo(u"r"_s, u"rechazosEstacion"_s)}},
            {u"cables"_s, QJsonArray{cable(u"b"_s), cable(u"r"_s)}}};
}

void correrPiezas(benchmark::State &estado, int variacion, qint64 segundos, bool esperaError)
{
    const QJsonObject programa = programaPiezas(variacion);
    const QDateTime desde(QDate(2026, 1, 5), QTime(6, 0));
    FuenteVacia fuente;
    qint64 piezas = 0;
    for (auto _ : estado) {
        const ResultadoSimulacion r =
            correrSimulacion(programa, desde, desde.addSecs(segundos), fuente, 1, [](const QDateTime &) { return true; });
        if (r.bien == esperaError) {
            estado.SkipWithError(qPrintable(r.error.isEmpty() ? u"Terminó sin el error esperado"_s : r.error));
            break;
        }
        piezas += r.piezas;
    }
    estado.SetItemsProcessed(piezas);
    // Time per piece, the figure to compare between sizes.
    estado.counters[u"por_pieza"_s.toStdString()] =
        benchmark::Counter(double(piezas), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    estado.counters[u"piezas"_s.toStdString()] =
        benchmark::Counter(double(piezas), benchmark::Counter::kAvgIterations);
}

// With a variation of 5 the gaps are 1 s (6 draws in 11) or 2 to 6 s: 26/11 s
// on average. The large run stays a few thousand pieces under the cap.
void piezasConVariacion(benchmark::State &estado)
{
    correrPiezas(estado, 5, estado.range(0) * 26 / 11, false);
}
BENCHMARK(piezasConVariacion)->Arg(20000)->Arg(1990000)->Unit(benchmark::kMillisecond);

void veinticuatroDias(benchmark::State &estado)
{
    correrPiezas(estado, 0, 24 * 86400, true);
}
BENCHMARK(veinticuatroDias)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
