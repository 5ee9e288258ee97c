#pragma once

#include "ColumnaDeTabla.h"
#include "Contexto.h"
#include "PinDef.h"
#include "Resultado.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// "barras" and "marco": the bar chart and the page it is published on.
namespace tablero {

// The first 50 rows of the X column as categories, one series per Y column.
// Whatever goes wrong is told on the chart itself: the node never fails.
Resultado evaluarBarras(const Contexto &contexto);
// A page only groups charts: nothing to compute and nothing to draw.
Resultado evaluarMarco(const Contexto &contexto);
// The outputs of every kind that only draws.
QList<PinDef> sinSalidas(const QJsonObject &params, const QJsonArray &esquema);
// The columns that reached the pin, in delivery order; anything else, and a
// column whose index the table no longer has, is left out.
QList<ColumnaDeTabla> columnasDeEntrada(const Contexto &contexto, const QString &pin);

} // namespace tablero
