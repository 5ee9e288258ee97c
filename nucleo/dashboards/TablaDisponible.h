#pragma once

#include "Columna.h"

#include <QList>
#include <QString>

// One table the dashboard editor offers to its blocks.
struct TablaDisponible
{
    // Schema and table joined by ".", neither quoted.
    QString nombre;
    QList<tablero::Columna> columnas;
    bool practica = false;
    bool soloAgregar = false;
    QString estacion;
};
