#pragma once

#include "Resultado.h"

#include <QHash>
#include <QString>

namespace tablero {

// One evaluation of a document: after a complete one, every node id has its
// result, whether it was evaluated, failed or left in a cycle.
struct Evaluacion
{
    QHash<QString, Resultado> resultados;
    // Some output pin holds a whole practice table; the screens then show
    // that the data is not the plant's.
    bool practica = false;
};

} // namespace tablero
