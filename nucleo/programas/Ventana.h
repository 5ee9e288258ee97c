#pragma once

#include <QDateTime>

// A time window, open at `hasta`: rows stamped exactly at `hasta` fall outside.
struct Ventana
{
    QDateTime desde;
    QDateTime hasta;
};
