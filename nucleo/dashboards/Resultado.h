#pragma once

#include "Valor.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace tablero {

// What a block's evaluator returns; a default one is what a block without an
// evaluator produces.
struct Resultado
{
    // By output pin; an unset pin reaches its consumers empty.
    QHash<QString, Valor> salidas;
    // The view record the screens draw (`tipo`, `error`, `falta` and the
    // family's own keys); empty draws nothing.
    QVariantMap vista;
    // Not empty: the block failed, and the blocks downstream count it so.
    QString error;
};

} // namespace tablero
