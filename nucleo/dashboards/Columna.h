#pragma once

#include "TipoColumna.h"

#include <QString>

namespace tablero {

struct Columna
{
    // Exactly as the database spells it: blocks find columns by exact name.
    QString nombre;
    TipoColumna tipo = TipoColumna::texto;

    bool operator==(const Columna &) const = default;
};

} // namespace tablero
