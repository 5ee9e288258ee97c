#pragma once

#include <optional>

namespace tablero {

// The four figures of the OEE on the 0 to 100 scale, neither rounded nor
// clamped; none where the denominator is 0.
struct PorcentajesOee
{
    std::optional<double> disponibilidad;
    std::optional<double> rendimiento;
    std::optional<double> calidad;
    std::optional<double> oee;
};

} // namespace tablero
