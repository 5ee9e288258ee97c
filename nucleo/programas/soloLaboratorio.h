#pragma once

#include "ContextoBloque.h"
#include "ResultadoBloque.h"

// Simulation blocks do their work in the Laboratorio's runner, through their
// hooks; an ordinary evaluation only tells where they belong.
ResultadoBloque soloLaboratorio(ContextoBloque &contexto);
