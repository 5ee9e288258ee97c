#pragma once

namespace tablero {

// What the OEE adds up for one station and over every station, so that its
// totals are ratios of sums (weighted by time and by pieces), never averages
// of the rows.
struct SumasOee
{
    double operacion = 0;
    double perdida = 0;
    double buenas = 0;
    double malas = 0;
    // Seconds the pieces made would take at their ideal cycle.
    double ideal = 0;
    // False once a station that made pieces has no ideal cycle.
    bool todasConCiclo = true;

    SumasOee &operator+=(const SumasOee &otra)
    {
        operacion += otra.operacion;
        perdida += otra.perdida;
        buenas += otra.buenas;
        malas += otra.malas;
        ideal += otra.ideal;
        todasConCiclo = todasConCiclo && otra.todasConCiclo;
        return *this;
    }
};

} // namespace tablero
