#pragma once

#include "Contexto.h"
#include "ParamDef.h"
#include "Resultado.h"

#include <QList>

// "inventario": the stock between two processes. It counts nothing itself:
// the flow pass measures the stock from the processes on both sides.
namespace tablero {

const QList<ParamDef> &paramsInventario();
// Never fails; `piezas` stays null for the flow pass to fill.
Resultado evaluarInventario(const Contexto &contexto);

} // namespace tablero
