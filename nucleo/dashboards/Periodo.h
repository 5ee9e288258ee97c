#pragma once

#include <QDateTime>

namespace tablero {

// The numbers are stored with the reading plan, so they never move.
enum class TipoPeriodo : int {
    todo = 0,
    rango = 1,
    ultimas = 2,
    ultimas_datos = 3,
};

// The time window a block wants of a table. The default (all of it, 8 hours)
// is also what every failed read and every join that cannot be expressed
// falls back to: reading more than asked is never wrong, only slower.
struct Periodo
{
    TipoPeriodo tipo = TipoPeriodo::todo;
    // Both ends of a range are inclusive; invalid for the other kinds.
    QDateTime desde;
    QDateTime hasta;
    double horas = 8.0;

    bool operator==(const Periodo &) const = default;
};

} // namespace tablero
