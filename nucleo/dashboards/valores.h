#pragma once

#include "Tabla.h"

#include <QList>
#include <QVariant>

// How the blocks read cells.
namespace tablero {

// Invalid, null or an empty text. Blanks, a zero and a false are values.
bool esVacio(const QVariant &valor);
// One number per row, NaN where the cell is not already a number: texts never
// count, not even "12", and neither do yes/no values. A negative index or a
// row without that cell also gives NaN.
QList<double> numerosDeColumna(const Tabla &tabla, int columna);

} // namespace tablero
