// Block engine costs: one evaluation of generated plans over a plant held in
// memory, and the layered layout of generated graphs. Not part of the test run.
#include "FuenteDatos.h"
#include "acomodo.h"
#include "evaluacion.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFilas = 1000;

// A fixed plant, the same whatever the size of the plan, so the figures show
// the engine's own growth. Keys are looked up by hash, as an index would.
class FuenteFija : public FuenteDatos
{
public:
    FuenteFija()
    {
        for (int i = 0; i < kFilas; ++i) {
            const QString clave = QString::number(i);
            for (const QString &t : {u"scada.trabajador"_s, u"scada.estacion"_s, u"scada.orden"_s}) {
                m_filas[t].append({t, clave, u"Nombre %1"_s.arg(i), u"Nombre %1"_s.arg(i)});
                m_indice[t].insert(clave, i);
            }
        }
    }

    QList<Turno> turnos(QString *) override { return {{u"Mañana"_s, QTime(6, 0), QTime(14, 0)}}; }
    QList<Renglon> filas(const QString &tabla, const QString &, const QString &, const QVariant &, QString *) override
    {
        return m_filas.value(tabla);
    }
    std::optional<Renglon> fila(const QString &tabla, const QString &, const QVariant &clave, QString *) override
    {
        const int i = m_indice.value(tabla).value(clave.toString(), -1);
        return i < 0 ? std::nullopt : std::optional(m_filas.value(tabla).at(i));
    }
    std::optional<double> suma(const QString &, const QString &, const QString &, const QDateTime &, const QDateTime &,
                               QString *) override
    {
        return 0.0;
    }

private:
    QHash<QString, QList<Renglon>> m_filas;
    QHash<QString, QHash<QString, int>> m_indice;
};

QJsonObject nodo(const QString &id, const QString &tipo, const QVariantMap &params = {})
{
    return {{u"id"_s, id}, {u"tipo"_s, tipo}, {u"params"_s, QJsonObject::fromVariantMap(params)}};
}

QJsonObject cable(const QString &desde, const QString &hacia, const QString &entrada)
{
    return {{u"desde"_s, desde}, {u"salida"_s, u"valor"_s}, {u"hacia"_s, hacia}, {u"entrada"_s, entrada}};
}

// Groups of ten blocks (numbers, arithmetic, a comparison, a draw, two picks
// by key, an assignment and a card), every assignment into one TV block.
QJsonObject programa(int bloques)
{
    QJsonArray nodos, cables;
    const auto id = [](int g, int k) { return u"n%1_%2"_s.arg(g).arg(k); };
    for (int g = 0; g < bloques / 10; ++g) {
        nodos.append(nodo(id(g, 0), u"numero"_s, {{u"valor"_s, g}}));
        nodos.append(nodo(id(g, 1), u"numero"_s, {{u"valor"_s, 2}}));
        nodos.append(nodo(id(g, 2), u"suma"_s));
        nodos.append(nodo(id(g, 3), u"multiplica"_s));
        nodos.append(nodo(id(g, 4), u"mayor"_s));
        nodos.append(nodo(id(g, 5), u"aleatorio_columna"_s,
                          {{u"tabla"_s, u"scada.trabajador"_s}, {u"columna"_s, u"nombre"_s}}));
        nodos.append(nodo(id(g, 6), u"elegir_tabla"_s, {{u"tabla"_s, u"scada.estacion"_s}, {u"llave"_s, g}}));
        nodos.append(nodo(id(g, 7), u"elegir_tabla"_s, {{u"tabla"_s, u"scada.orden"_s}, {u"llave"_s, g}}));
        nodos.append(nodo(id(g, 8), u"asignacion"_s));
        nodos.append(nodo(id(g, 9), u"mostrar_en_tablero"_s));
        for (const QJsonObject &c : {cable(id(g, 0), id(g, 2), u"a"_s), cable(id(g, 1), id(g, 2), u"b"_s),
                                     cable(id(g, 2), id(g, 3), u"a"_s), cable(id(g, 1), id(g, 3), u"b"_s),
                                     cable(id(g, 3), id(g, 4), u"a"_s), cable(id(g, 0), id(g, 4), u"b"_s),
                                     cable(id(g, 6), id(g, 8), u"estacion"_s), cable(id(g, 5), id(g, 8), u"operador"_s),
                                     cable(id(g, 7), id(g, 8), u"orden"_s), cable(id(g, 3), id(g, 9), u"valor"_s),
                                     cable(id(g, 8), u"tv"_s, u"asignaciones"_s)})
            cables.append(c);
    }
    nodos.append(nodo(u"tv"_s, u"tv_shop_floor"_s));
    return {{u"nodos"_s, nodos}, {u"cables"_s, cables}};
}

void evaluacion(benchmark::State &estado)
{
    const QJsonObject grafo = programa(int(estado.range(0)));
    FuenteFija fuente;
    const QDateTime ahora(QDate(2026, 3, 2), QTime(10, 0));
    for (auto _ : estado) {
        const EvaluacionPrograma e = evaluarPrograma(grafo, 7, ahora, fuente, QString());
        if (!e.errorTv.isEmpty())
            estado.SkipWithError(qPrintable(e.errorTv));
        benchmark::DoNotOptimize(e.asignaciones.size());
    }
}
BENCHMARK(evaluacion)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Mostly forward edges between nearby nodes, as programs and schemas are
// drawn, with a few backward ones that close cycles.
void acomodo(benchmark::State &estado)
{
    const int n = int(estado.range(0));
    QRandomGenerator azar(12345);
    QList<NodoAcomodo> nodos;
    for (int i = 0; i < n; ++i)
        nodos.append({u"t%1"_s.arg(i), 120.0 + azar.bounded(80), 40.0 + azar.bounded(60)});
    QList<AristaAcomodo> aristas;
    while (aristas.size() < 2 * n) {
        const int a = azar.bounded(n);
        const int b = std::clamp(a + 1 + azar.bounded(30) - (azar.bounded(20) == 0 ? 40 : 0), 0, n - 1);
        aristas.append({nodos.at(a).clave, nodos.at(b).clave});
    }
    for (auto _ : estado)
        benchmark::DoNotOptimize(acomodoPorCapas(nodos, aristas, 80, 24).size());
}
BENCHMARK(acomodo)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
