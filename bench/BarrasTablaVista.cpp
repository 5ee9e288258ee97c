// The bar chart and the table view over tables of 1000 and of 100000 rows,
// side by side. They show at most 50 and 200 rows and read only those, so the
// time of one evaluation should hardly grow with the table: the total time at
// 100000 rows should stay within 1.5 times the time at 1000. Not part of the
// test run.
#include "dashboards/barras.h"
#include "dashboards/vistas.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Per-line totals of a plant, as a group block gives them: a line, a time,
// pieces, a cost, a rate and a picture or an empty cell now and then.
std::shared_ptr<tablero::Tabla> totales(int renglones)
{
    QRandomGenerator azar(11);
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"agrupado"_s;
    t->columnas = {{u"linea"_s, tablero::TipoColumna::texto},  {u"ts"_s, tablero::TipoColumna::fecha},
                   {u"piezas"_s, tablero::TipoColumna::numero}, {u"costo"_s, tablero::TipoColumna::numero},
                   {u"oee"_s, tablero::TipoColumna::numero},    {u"foto"_s, tablero::TipoColumna::texto}};
    const QDateTime inicio(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC);
    t->renglones.reserve(renglones);
    for (int i = 0; i < renglones; ++i) {
        const QVariant costo = i % 13 == 0 ? QVariant() : QVariant(azar.bounded(1.0e6));
        const QVariant foto = i % 7 == 0 ? QVariant(u"data:image/png;base64,iVBORw0KGgo"_s) : QVariant();
        t->renglones.append({u"Línea %1"_s.arg(i), inicio.addSecs(i), qint64(azar.bounded(5000)), costo,
                             azar.bounded(100.0), foto});
    }
    return t;
}

// The money format makes every shown value a text too: the costliest case.
void barras(benchmark::State &estado)
{
    const auto t = totales(int(estado.range(0)));
    tablero::Contexto c;
    c.nodoId = u"b"_s;
    c.entradas.insert(u"x"_s, {tablero::ColumnaDeTabla{t, 0}});
    c.entradas.insert(u"y"_s, {tablero::ColumnaDeTabla{t, 2}, tablero::ColumnaDeTabla{t, 3}});
    c.params = {{u"formato"_s, u"moneda"_s}};
    tablero::Resultado anterior;
    for (auto _ : estado) {
        tablero::Resultado r = tablero::evaluarBarras(c);
        if (r.vista.value(u"categorias"_s).toStringList().size() != std::min<qsizetype>(50, t->renglones.size()))
            estado.SkipWithError("categorías de más");
        anterior = std::move(r);
    }
}
BENCHMARK(barras)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 200 rows (the default) of every column, money and percent written out.
void tablavista(benchmark::State &estado)
{
    const auto t = totales(int(estado.range(0)));
    tablero::Contexto c;
    c.nodoId = u"v"_s;
    c.entradas.insert(u"tabla"_s, {tablero::Valor(t)});
    c.params = {{u"formatos"_s, QJsonArray{QJsonObject{{u"columna"_s, u"costo"_s}, {u"formato"_s, u"moneda"_s}},
                                           QJsonObject{{u"columna"_s, u"oee"_s}, {u"formato"_s, u"porcentaje"_s},
                                                       {u"titulo"_s, u"OEE"_s}}}}};
    tablero::Resultado anterior;
    for (auto _ : estado) {
        tablero::Resultado r = tablero::evaluarTablaVista(c);
        if (r.vista.value(u"renglones"_s).toList().size() != 200)
            estado.SkipWithError("renglones de más");
        anterior = std::move(r);
    }
}
BENCHMARK(tablavista)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
