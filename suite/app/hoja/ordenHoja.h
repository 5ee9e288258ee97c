#pragma once

#include "ColumnaHoja.h"
#include "FilaHoja.h"

#include <QList>

// The rows of a sheet in the order the server's ORDER BY ... ASC gives a
// column of numbers, dates or times, whatever each cell holds (a value the
// driver made, the server's own text, a value typed): every digit and
// microsecond counts, NaN comes after every number and NULL after all, and
// rows of equal values keep their order. False, with the rows untouched, for
// a column of any other type.
bool ordenarComoElServidor(QList<FilaHoja> &filas, const ColumnaHoja &columna, int indice);
