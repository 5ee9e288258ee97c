#pragma once

#include "Columna.h"
#include "Documento.h"
#include "MetricasVsm.h"
#include "OpcionesVsm.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// The document of the "Nuevo VSM" wizard: one page with a process per
// station and an inventory between neighbours, the data tables to the left of
// the page and the optional catalogues, kanban and classic symbols, all wired.
namespace tablero {

// Never fails: the dashboards model checks the choices before.
Documento documentoVsm(const OpcionesVsm &opciones);

// The layout of `estaciones` stations (0 counts as 1): up to six fit a
// 1920-wide page, longer lines widen it.
MetricasVsm metricasVsm(int estaciones);

// The columns a table node declares: the table's own when the model knows
// them, else `listadas` without empty names and without repeats.
QList<Columna> esquemaVsm(const OpcionesVsm &opciones, const QString &tabla, const QList<Columna> &listadas);
QJsonArray esquemaJson(const QList<Columna> &columnas);

// The column the wizard proposes for a process parameter ("colBuenas"…):
// the one named like the parameter's default, exactly, else ignoring case.
QString columnaSugerida(const QList<Columna> &columnas, const QString &parametro);
// The default of a parameter of the process block, as text; empty when the
// kind or the parameter is not in the catalogue.
QString defectoProceso(const QString &parametro);

} // namespace tablero
