#pragma once

#include "Documento.h"
#include "Evaluacion.h"

#include <QHash>
#include <QString>

namespace tablero {

// Rebuilds the record of every timeline from the processes and inventories
// upstream of it: a step per node with its cycle or the hours its stock
// covers, and the two totals. `arriba` maps a node to the one its first
// flujo cable comes from.
void completarLineasDeTiempo(const Documento &documento, const QHash<QString, const Nodo *> &indice,
                             const QHash<QString, QString> &arriba, Evaluacion &evaluacion);

} // namespace tablero
