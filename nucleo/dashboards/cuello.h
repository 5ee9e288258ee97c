#pragma once

#include "Documento.h"
#include "Evaluacion.h"

#include <QHash>
#include <QString>

namespace tablero {

// Marks `cuello` on the slowest processes of each line (blocks joined by
// flujo cables). A line with one process, or with a process whose cycle is
// unknown, gets no mark.
void marcarCuello(const Documento &documento, const QHash<QString, const Nodo *> &indice, Evaluacion &evaluacion);

} // namespace tablero
