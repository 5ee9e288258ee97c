#include "Documento.h"

#include <utility>

namespace tablero {

const Nodo *Documento::nodo(const QString &id) const
{
    for (const Nodo &n : nodos) {
        if (n.id == id)
            return &n;
    }
    return nullptr;
}

Nodo *Documento::nodo(const QString &id)
{
    return const_cast<Nodo *>(std::as_const(*this).nodo(id));
}

} // namespace tablero
