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
// A gauge with only a message: {tipo "medidor", clave: texto}. Only "error"
// makes the block fail; the other keys are states the gauge waits in.
Resultado avisoMedidor(const QString &clave, const QString &texto);

Resultado evaluarMedidor(const Contexto &contexto);

} // namespace tablero
