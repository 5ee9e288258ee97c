#include "catalogo.h"

#include "Documento.h"
#include "familias.h"
#include "piezasBloque.h"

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

bool esMarco(const Nodo &n)
{
    const DefBloque *def = buscarBloque(n.tipo);
    return def && def->esMarco;
}

const PinDef *entradaDeNodo(const Documento &documento, const QString &nodo, const QString &pin)
{
    const Nodo *n = documento.nodo(nodo);
    const DefBloque *def = n ? buscarBloque(n->tipo) : nullptr;
    return def ? buscarPin(def->entradas, pin) : nullptr;
}

} // namespace tablero
