// Costs of the filter and catalogue look-up blocks at 1000 and at 100000
// input rows, side by side: both make one pass over the rows and hash their
// keys once, so the time per row ("por_renglon") should hardly grow with the
// table (a ratio of at most 1.5 between the two sizes). Not part of the test
// run.
//
// Each loop keeps the previous result until the next one is made, as the
// dashboard worker keeps its last evaluation: freeing a result of 100000 rows
// first would let the allocator hand the memory back to the system and fault
// it in again on every round, a cost of the process and not of the blocks
// (run with GLIBC_TUNABLES=glibc.malloc.trim_threshold=2000000000 to compare).
#include "dashboards/buscar.h"
#include "dashboards/filtrar.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPiezas = 1000;

// Readings of a plant: time, piece (the key), quantity, a state text and
// some empty cells, as a snapshot gives them.
std::shared_ptr<tablero::Tabla> lecturas(int renglones)
{
    QRandomGenerator azar(7);
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"ts"_s, tablero::TipoColumna::fecha},
                   {u"pieza"_s, tablero::TipoColumna::numero},
                   {u"cantidad"_s, tablero::TipoColumna::numero},
                   {u"estado"_s, tablero::TipoColumna::texto}};
    const QDateTime inicio(QDate(2026, 3, 2), QTime(6, 0));
    const QStringList estados{u"operando"_s, u"paro"_s, u"ajuste PLC"_s, QString()};
    t->renglones.reserve(renglones);
    for (int i = 0; i < renglones; ++i) {
        const QVariant cantidad = i % 97 == 0 ? QVariant() : QVariant(qint64(azar.bounded(500)));
        t->renglones.append({inicio.addSecs(i), qint64(azar.bounded(kPiezas)), cantidad, estados.at(i % 4)});
    }
    return t;
}

// One row per piece: its key as text, a name and a cost.
std::shared_ptr<tablero::Tabla> catalogo()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"clave"_s, tablero::TipoColumna::texto},
                   {u"nombre"_s, tablero::TipoColumna::texto},
                   {u"costo"_s, tablero::TipoColumna::numero}};
    for (int i = 0; i < kPiezas; ++i)
        t->renglones.append({QString::number(i), u"Pieza %1"_s.arg(i), 1.5 * i});
    return t;
}

QJsonObject condicion(const QString &columna, const QString &op, const QJsonValue &valor)
{
    return {{u"columna"_s, columna}, {u"op"_s, op}, {u"valor"_s, valor}};
}

void porRenglon(benchmark::State &estado)
{
    const double renglones = double(estado.range(0));
    estado.SetItemsProcessed(int64_t(double(estado.iterations()) * renglones));
    estado.counters["por_renglon"] = benchmark::Counter(double(estado.iterations()) * renglones,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Three conditions (a number, a date and a text) and a gallery choice of 100
// pieces out of 1000.
void filtrar(benchmark::State &estado)
{
    tablero::Contexto c;
    c.nodoId = u"f"_s;
    c.entradas.insert(u"tabla"_s, {tablero::Valor(lecturas(int(estado.range(0))))});
    c.params = {{u"condiciones"_s,
                 QJsonArray{condicion(u"cantidad"_s, u"≥"_s, u"50"_s),
                            condicion(u"ts"_s, u"≥"_s, u"2026-03-02T06:00:30"_s),
                            condicion(u"estado"_s, u"≠"_s, u"paro"_s)}}};
    tablero::Filtro seleccion;
    seleccion.columna = u"pieza"_s;
    seleccion.activo = true;
    seleccion.completo = true;
    for (int i = 0; i < 100; ++i)
        seleccion.llaves.append(qint64(i * 10));
    c.entradas.insert(u"seleccion"_s, {tablero::Valor(seleccion)});
    tablero::Resultado anterior;
    for (auto _ : estado) {
        tablero::Resultado r = tablero::evaluarFiltrar(c);
        if (!r.error.isEmpty())
            estado.SkipWithError(r.error.toStdString().c_str());
        anterior = std::move(r);
    }
    porRenglon(estado);
}
BENCHMARK(filtrar)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Name and cost of each piece from a catalogue of 1000 rows.
void buscar(benchmark::State &estado)
{
    tablero::Contexto c;
    c.nodoId = u"b"_s;
    c.entradas.insert(u"tabla"_s, {tablero::Valor(lecturas(int(estado.range(0))))});
    c.entradas.insert(u"catalogo"_s, {tablero::Valor(catalogo())});
    c.params = {{u"llave"_s, u"pieza"_s},
                {u"llaveCatalogo"_s, u"clave"_s},
                {u"columnas"_s, QJsonArray{u"nombre"_s, u"costo"_s}}};
    tablero::Resultado anterior;
    for (auto _ : estado) {
        tablero::Resultado r = tablero::evaluarBuscar(c);
        if (!r.error.isEmpty())
            estado.SkipWithError(r.error.toStdString().c_str());
        anterior = std::move(r);
    }
    porRenglon(estado);
}
BENCHMARK(buscar)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
