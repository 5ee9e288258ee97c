/*
 * Turns the columns wired to a bar chart into the map the chart is drawn from, and holds the small
 * functions for kinds that compute or output nothing. evaluarBarras gets its columns through
 * columnasDeEntrada, first x and then y, and returns early with a "falta" or "error" view when one
 * is absent or the tables do not match. Past those checks it takes the categories from x and one
 * series from each y column, cut to the same first rows so that they pair by position.
 */
#include "barras.h"

#include "piezasBloque.h"
#include "valores.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <variant>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// A chart with more bars than this cannot be read anyway; the tables feeding
// one are usually grouped upstream.
constexpr qsizetype kMaximoCategorias = 50;

const QString kTipoBarras = u"barras"_s;

} // namespace

// Both arguments go unused; they are there so that the function fits the salidas member of a block
// definition.
QList<PinDef> sinSalidas(const QJsonObject &, const QJsonArray &)
{
    return {};
}

QList<ColumnaDeTabla> columnasDeEntrada(const Contexto &contexto, const QString &pin)
{
    QList<ColumnaDeTabla> columnas;
    const auto it = contexto.entradas.constFind(pin);
    if (it == contexto.entradas.cend())
        return columnas;
    for (const Valor &v : it.value()) {
        // get_if gives null when the value holds another type. The index is checked here, so
        // callers may use columnas.at(indice) without a test of their own.
        const auto *c = std::get_if<ColumnaDeTabla>(&v);
        if (c && c->tabla && c->indice >= 0 && c->indice < c->tabla->columnas.size())
            columnas.append(*c);
    }
    return columnas;
}

Resultado evaluarMarco(const Contexto &)
{
    return {};
}

Resultado evaluarBarras(const Contexto &contexto)
{
    const QList<ColumnaDeTabla> xs = columnasDeEntrada(contexto, u"x"_s);
    if (xs.isEmpty())
        return vistaSimple(kTipoBarras, u"falta"_s, u"Falta conectar el Eje X"_s);
    const QList<ColumnaDeTabla> ys = columnasDeEntrada(contexto, u"y"_s);
    if (ys.isEmpty())
        return vistaSimple(kTipoBarras, u"falta"_s, u"Falta conectar el Eje Y"_s);
    // Only the first X column counts, while every Y column becomes a series.
    const ColumnaDeTabla &x = xs.first();
    // By name and not by pointer: the same block's table may arrive as two
    // copies, and then its rows still pair by position.
    for (const ColumnaDeTabla &y : ys) {
        if (y.tabla->nombre != x.tabla->nombre)
            return vistaSimple(kTipoBarras, u"error"_s,
                             u"Estas columnas vienen de bloques distintos. Primero únelas, por ejemplo con Combinar."_s);
    }
    if (x.tabla->faltaElegir)
        return vistaSimple(kTipoBarras, u"falta"_s, u"Elige una opción"_s);

    const qsizetype total = x.tabla->renglones.size();
    // With 120 rows n is 50 and the notice at the end reads 50 of 120; with exactly 50 rows
    // nothing is cut and no notice is added.
    const qsizetype n = std::min(total, kMaximoCategorias);
    QStringList categorias;
    categorias.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // value() gives an empty variant for a row shorter than the index, so a category is still
        // added and the later ones keep their place.
        const QVariant celda = x.tabla->renglones.at(i).value(x.indice);
        categorias.append(celda.isNull() ? QString() : celda.toString());
    }

    const bool moneda = contexto.params.value(u"formato"_s).toString() == u"moneda";
    QVariantList series;
    series.reserve(ys.size());
    for (const ColumnaDeTabla &y : ys) {
        // Only the rows shown are read: the rest of a large table is never
        // converted.
        const qsizetype m = std::min(n, y.tabla->renglones.size());
        QVariantList valores;
        QStringList textos;
        valores.reserve(m);
        if (moneda)
            textos.reserve(m);
        for (qsizetype i = 0; i < m; ++i) {
            const std::optional<double> numero = numeroDe(y.tabla->renglones.at(i).value(y.indice));
            // A cell that is no number becomes an explicit null instead of being skipped, since
            // dropping it would move the later values under the wrong category.
            valores.append(numero ? QVariant(*numero) : QVariant::fromValue(nullptr));
            // In currency format textos keeps one entry per value, empty when there is no finite
            // number, so both lists share the same index.
            if (moneda)
                textos.append(numero && std::isfinite(*numero) ? formatearNumero(*numero, u"moneda"_s, 2) : QString());
        }
        QVariantMap serie{{u"nombre"_s, y.tabla->columnas.at(y.indice).nombre}, {u"valores"_s, valores}};
        if (moneda)
            serie.insert(u"textos"_s, textos);
        series.append(serie);
    }

    Resultado r;
    r.vista.insert(u"tipo"_s, kTipoBarras);
    if (contexto.params.value(u"orientacion"_s).toString() == u"horizontal")
        r.vista.insert(u"orientacion"_s, u"horizontal"_s);
    r.vista.insert(u"categorias"_s, categorias);
    r.vista.insert(u"series"_s, series);
    if (n < total)
        r.vista.insert(u"aviso"_s, u"Se muestran %1 de %2 categorías."_s.arg(n).arg(total));
    return r;
}

} // namespace tablero
