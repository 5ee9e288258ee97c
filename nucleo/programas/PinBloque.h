#pragma once

#include <QString>

// An input or output of a block kind. `varias` only matters on inputs: such an
// input takes any number of cables, none included.
struct PinBloque
{
    QString id;
    QString nombre;
    QString tipo;
    bool varias = false;
};
