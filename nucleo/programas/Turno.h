#pragma once

#include <QString>
#include <QTime>

// A shift of the plant. An end not later than the start falls on the next day.
struct Turno
{
    QString nombre;
    QTime inicio;
    QTime fin;
};
