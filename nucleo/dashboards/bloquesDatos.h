#pragma once

#include "Contexto.h"
#include "PinDef.h"
#include "Resultado.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// "tabla" and "combinar": the blocks that bring snapshot tables in and stack
// them.
namespace tablero {

// One snapshot table, cut to the block's period and named after the node.
Resultado evaluarTabla(const Contexto &contexto);
// Every connected table, one after the other, with "Origen" saying which
// block each row came from.
Resultado evaluarCombinar(const Contexto &contexto);
// The schema's pins, and "Origen" always.
QList<PinDef> salidasCombinar(const QJsonObject &params, const QJsonArray &esquema);

} // namespace tablero
