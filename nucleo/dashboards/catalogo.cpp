#include "catalogo.h"

#include "familias.h"

namespace tablero {

QList<DefBloque> construirCatalogo()
{
    QList<DefBloque> lista;
    agregarBloquesDatos(lista);
    agregarBloquesGraficas(lista);
    agregarBloquesCalculo(lista);
    agregarBloquesVsm(lista);
    agregarBloquesVsm2(lista);
    agregarBloquesDatos2(lista);
    agregarBloquesGraficas2(lista);
    agregarBloquesOverall(lista);
    return lista;
}

const QList<DefBloque> &catalogo()
{
    // The GUI thread and a dashboard worker may both get here first: the
    // static's initialisation lets one build and the others wait.
    static const QList<DefBloque> lista = construirCatalogo();
    return lista;
}

const DefBloque *buscarBloque(const QString &tipo)
{
    for (const DefBloque &def : catalogo()) {
        if (def.tipo == tipo)
            return &def;
    }
    return nullptr;
}

} // namespace tablero
