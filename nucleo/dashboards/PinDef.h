#pragma once

#include <QString>

namespace tablero {

// One pin of a block kind. Column outputs are named "col:" and the column, so
// that a cable keeps pointing at the column by name when the table changes.
struct PinDef
{
    QString id;
    QString nombre;
    // What the connection rules compare: "tabla", "columna", "valor",
    // "numero", "filtro", "flujo" or "info".
    QString tipo;
    // An input that takes several cables; its values arrive as one list.
    bool varias = false;
    bool opcional = false;
};

} // namespace tablero
