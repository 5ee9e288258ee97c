#pragma once

#include <QString>

namespace tablero {

// One state of a machine's state catalogue, by the grouping key of its code.
struct EstadoCatalogo
{
    QString nombre;
    // Only compared with the class that counts as operating time.
    QString clase;
};

} // namespace tablero
