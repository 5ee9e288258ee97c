#pragma once

#include <QString>

namespace tablero {

// One station of the value-stream-map wizard; an empty column means the
// station has none.
struct EstacionVsm
{
    // "esquema.tabla" of its readings.
    QString tabla;
    // Empty: the table's name is the title.
    QString titulo;
    QString colBuenas;
    QString colMalas;
    QString colEstado;
    QString colTs;
    QString colEstacion;
};

} // namespace tablero
