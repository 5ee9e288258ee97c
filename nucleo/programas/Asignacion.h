#pragma once

#include "Renglon.h"

// Who works at which station on which order, as one block proposes it.
struct Asignacion
{
    Renglon estacion;
    Renglon operador;
    Renglon orden;
    QString idNodo;
};
