#pragma once

#include <QList>

#include <limits>

namespace tablero {

// One side of a calculated column: a column of the input table, read to
// numbers once, or a constant.
struct Operando
{
    // -1 for a constant.
    int columna = -1;
    double constante = std::numeric_limits<double>::quiet_NaN();
    // One number per input row, NaN where the cell is not a number.
    QList<double> valores;
};

} // namespace tablero
