/*
 * Answers questions about a dashboard by scanning its lists in document order: a node by id, its
 * smallest enclosing frame, and reachability along data cables. Returned pointers point into
 * `nodos`, so changing that list can invalidate them.
 */
#include "Documento.h"

#include "catalogo.h"

#include <QHash>
#include <QSet>

#include <utility>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Edges are inclusive: in a frame from 0 to 100, a node at x 60 fits with width 40 but not 41.
bool dentroDe(const Nodo &n, const Nodo &marco)
{
    return n.x >= marco.x && n.y >= marco.y && n.x + n.w <= marco.x + marco.w && n.y + n.h <= marco.y + marco.h;
}

} // namespace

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
    // Casting const away is valid because this overload runs on a non-const document.
    return const_cast<Nodo *>(std::as_const(*this).nodo(id));
}

const Nodo *Documento::marcoDe(const Nodo &n) const
{
    const Nodo *mejor = nullptr;
    for (const Nodo &marco : nodos) {
        if (!esMarco(marco) || !dentroDe(n, marco))
            continue;
        // Strictly smaller only: on equal areas the earlier frame stays.
        if (!mejor || marco.w * marco.h < mejor->w * mejor->h)
            mejor = &marco;
    }
    return mejor;
}

bool Documento::hayCamino(const QString &inicio, const QString &meta) const
{
    // Each node is visited once, so its cables are listed once up front.
    QHash<QString, QList<qsizetype>> salen;
    for (qsizetype i = 0; i < cables.size(); ++i)
        salen[cables.at(i).de].append(i);
    QList<QString> pila{inicio};
    QSet<QString> visitados;
    while (!pila.isEmpty()) {
        const QString id = pila.takeLast();
        // Tested before any cable is followed, so equal ids answer true even without cables.
        if (id == meta)
            return true;
        // Without this skip a cycle would loop forever.
        if (visitados.contains(id))
            continue;
        visitados.insert(id);
        for (qsizetype i : salen.value(id)) {
            const Cable &c = cables.at(i);
            // A pin that is not found still counts as data.
            const PinDef *entrada = entradaDeNodo(*this, c.a, c.pinA);
            if (!entrada || entrada->tipo != u"info"_s)
                pila.append(c.a);
        }
    }
    return false;
}

} // namespace tablero
