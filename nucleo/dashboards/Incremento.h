#pragma once

namespace tablero {

// What one reading of a cumulative counter adds.
struct Incremento
{
    // The increase over the previous reading, or the reading itself when the
    // counter started again.
    double cambio = 0;
    bool reinicio = false;

    bool operator==(const Incremento &) const = default;
};

} // namespace tablero
