#pragma once

#include "Tabla.h"

#include <memory>

namespace tablero {

// One column of a table, carried with the table that holds it.
struct ColumnaDeTabla
{
    std::shared_ptr<Tabla> tabla;
    int indice = 0;
};

} // namespace tablero
