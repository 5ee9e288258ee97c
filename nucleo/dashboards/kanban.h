#pragma once

#include "Contexto.h"
#include "PinDef.h"
#include "Resultado.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

// "kanban": how many cards a loop needs and the stock they allow, from the
// demand, the replenishment time, a safety margin and the container size.
namespace tablero {

// The four quantities, id and name, in order: each is both an input pin and
// the parameter used while that pin has no cable.
const QList<std::pair<QString, QString>> &datosKanban();
// "tarjetas" and "maximo", whatever the node holds.
QList<PinDef> salidasKanban(const QJsonObject &params, const QJsonArray &esquema);
Resultado evaluarKanban(const Contexto &contexto);

} // namespace tablero
