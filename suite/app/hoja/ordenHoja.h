#pragma once

#include "ColumnaHoja.h"
#include "FilaHoja.h"

#include <QList>

// The rows of a sheet in ascending order of one column, the same whatever
// each cell holds (a value the driver made, the server's own text, a value
// typed). Numbers, dates and times as the server's ORDER BY ... ASC gives
// them: every digit and microsecond counts and NaN comes after every number.
// No before yes; bytes and any other column by their codes (the text a cell
// of another type was read as). An empty cell, read or emptied by typing, is
// after all, and rows of equal values keep their order.
void ordenarPorColumna(QList<FilaHoja> &filas, const ColumnaHoja &columna, int indice);
