#pragma once

#include "TipoColumna.h"

#include <QJsonValue>
#include <QString>

namespace tablero {

// One condition of a filter, its column already found in the input table.
struct Condicion
{
    int columna = -1;
    TipoColumna tipo = TipoColumna::texto;
    // One of `comparaciones()`.
    QString op;
    // As stored: the editor writes text, but any JSON value may come.
    QJsonValue valor;
};

} // namespace tablero
