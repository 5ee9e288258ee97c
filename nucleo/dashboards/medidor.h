#pragma once

#include "Contexto.h"
#include "ParamDef.h"
#include "Resultado.h"

#include <QList>
#include <QString>

// "medidor": one number on a half-circle scale, with an optional goal mark.
namespace tablero {

// minimo, maximo, reducir, decimales and unidad; built once.
const QList<ParamDef> &paramsMedidor();
Resultado evaluarMedidor(const Contexto &contexto);

} // namespace tablero
