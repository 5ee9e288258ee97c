#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

// What the benchmarks make of their timings, the same way in each.
namespace banco {

// The middle of the sorted times (the upper one of an even count); 0 for none.
template<typename Lista>
double mediana(Lista tiempos)
{
    if (tiempos.empty())
        return 0;
    std::sort(tiempos.begin(), tiempos.end());
    return tiempos[tiempos.size() / 2];
}

// The median of `vueltas` runs of `hacer`, in milliseconds.
template<typename F>
double medianaDe(int vueltas, F &&hacer)
{
    std::vector<double> tiempos;
    for (int i = 0; i < vueltas; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        hacer();
        tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    return mediana(std::move(tiempos));
}

// The time below which a share `p` of the sorted times falls, to the nearest rank.
inline double percentil(const std::vector<double> &ordenados, double p)
{
    const auto i = static_cast<size_t>(p * static_cast<double>(ordenados.size() - 1) + 0.5);
    return ordenados[std::min(i, ordenados.size() - 1)];
}

// One line of frame times against the 16 ms of a 60 Hz frame.
inline void informarCuadros(const char *nombre, std::vector<double> tiempos)
{
    std::sort(tiempos.begin(), tiempos.end());
    const auto sobre = std::count_if(tiempos.begin(), tiempos.end(), [](double t) { return t > 16.0; });
    std::printf("%-6s %4zu cuadros  p50 %6.2f ms  p90 %6.2f ms  p95 %6.2f ms  p99 %6.2f ms  máx %6.2f ms  "
                "sobre 16 ms: %5.1f %%\n",
                nombre, tiempos.size(), percentil(tiempos, 0.5), percentil(tiempos, 0.9), percentil(tiempos, 0.95),
                percentil(tiempos, 0.99), tiempos.back(), 100.0 * static_cast<double>(sobre) / tiempos.size());
}

}  // namespace banco
