#pragma once

#include <QString>

namespace tablero {

// One calculation of a group block.
struct Agregado
{
    // The source column and the function key, as stored.
    QString columna;
    QString funcion;
    // Its result column: unique among the group columns and the other
    // calculations.
    QString nombre;
    bool operator==(const Agregado &) const = default;
};

} // namespace tablero
