#include "flujo.h"

namespace tablero {

// The value-stream family fills this in (stock, signals, bottleneck and
// timeline); until it lands, the records stay as their blocks left them.
void resolverFlujo(const Documento &documento, Evaluacion &evaluacion)
{
    Q_UNUSED(documento);
    Q_UNUSED(evaluacion);
}

} // namespace tablero
