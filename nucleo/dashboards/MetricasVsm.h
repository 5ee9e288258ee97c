#pragma once

namespace tablero {

// The horizontal layout of a value-stream map's page.
struct MetricasVsm
{
    double anchoMarco = 1920;
    double margen = 0;
    double anchoProceso = 280;
    double anchoInventario = 140;
    // On each side of every inventory.
    double separacion = 6;

    bool operator==(const MetricasVsm &) const = default;
};

} // namespace tablero
