#pragma once

#include "Documento.h"
#include "Evaluacion.h"
#include "Resultado.h"

namespace tablero {

// The last pass of every evaluation: follows the flujo cables between the
// value-stream blocks and completes their view records and errors in place
// (stock, signals, bottleneck, timelines), then drops every "_" key the
// blocks left for it. Runs once per evaluation, after every node id has its
// result.
void resolverFlujo(const Documento &documento, Evaluacion &evaluacion);

// Failed, or waiting for something ("falta"): its figures cannot be used.
bool resultadoBloqueado(const Resultado &resultado);

} // namespace tablero
