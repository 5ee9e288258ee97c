#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// One concrete run of a shift, starting on `fecha`.
struct OcurrenciaTurno
{
    QString nombre;
    QDate fecha;
    QDateTime inicio;
    QDateTime fin;
};
