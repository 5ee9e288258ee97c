#pragma once

#include "Documento.h"
#include "Evaluacion.h"

namespace tablero {

// The last pass of every evaluation: follows the flujo cables between the
// value-stream blocks and completes their view records and errors in place.
// Runs once per evaluation, after every node id has its result.
void resolverFlujo(const Documento &documento, Evaluacion &evaluacion);

} // namespace tablero
