#pragma once

#include <QDateTime>

namespace tablero {

// The span a row's state lasted, inside the window.
struct IntervaloRenglon
{
    // The row's position among the times given; -1 for the state that was
    // already in force before the first row.
    int renglon = 0;
    QDateTime desde;
    QDateTime hasta;

    bool operator==(const IntervaloRenglon &) const = default;
};

} // namespace tablero
