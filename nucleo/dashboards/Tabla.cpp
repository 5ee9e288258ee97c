/*
 * Both lookups scan from the left and stop at the first match, so a repeated name or a second date
 * column is ignored.
 */
#include "Tabla.h"

namespace tablero {

int Tabla::columna(const QString &nombre) const
{
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        if (columnas.at(i).nombre == nombre)
            return int(i);
    }
    return -1;
}

int Tabla::columnaHora() const
{
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        if (columnas.at(i).tipo == TipoColumna::fecha)
            return int(i);
    }
    return -1;
}

} // namespace tablero
