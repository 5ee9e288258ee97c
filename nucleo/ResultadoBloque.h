#pragma once

#include "Valor.h"

#include <QHash>
#include <QString>

// What one block gave. `errorAntes` belongs to the engine: it marks a block
// left unrun because something upstream failed.
struct ResultadoBloque
{
    QHash<QString, Valor> salidas;
    QString error;
    bool errorAntes = false;
};
