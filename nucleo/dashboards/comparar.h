#pragma once

#include "Contexto.h"
#include "ParamDef.h"
#include "PinDef.h"
#include "Resultado.h"
#include "Tabla.h"
#include "TipoColumna.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// "comparar": each row against the one before it in its group. In mode
// aumento, how much a cumulative total grew ("cambio", with "reinicio" where
// it dropped: the counter started again); in mode duracion, the seconds until
// the group's next row ("duracion_seg"), the last one until the window ends.
namespace tablero {

// por, orden, columna and modo; built once.
const QList<ParamDef> &paramsComparar();
// The input's columns, then the result column of the mode and "reinicio".
QList<PinDef> salidasComparar(const QJsonObject &params, const QJsonArray &esquema);
// aumento, duracion, and their labels in the same order.
QStringList modosComparar();
QStringList textosComparar();
// The modo as stored; nothing stored reads as "aumento".
QString modoComparar(const QJsonObject &params);
// The index of column `nombre` in `tabla`, made of kind `tipo`: a column of
// that name is reused in place (its earlier-row cells emptied), otherwise
// one is added at the end with an empty cell in every row. Rows shorter than
// the column are padded first, so a cell written by index always lands
// under its own column.
int asegurarColumna(Tabla &tabla, const QString &nombre, TipoColumna tipo);

Resultado evaluarComparar(const Contexto &contexto);

} // namespace tablero
