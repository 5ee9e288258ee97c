#pragma once

#include "Cable.h"
#include "Nodo.h"

#include <QList>
#include <QString>

namespace tablero {

// A dashboard: blocks and the cables between them; frames are blocks of the
// kind "marco". Document order breaks every tie, so it is kept as read.
struct Documento
{
    // The first node with exactly that id, or null; ids are not checked for
    // being unique when a document is read.
    const Nodo *nodo(const QString &id) const;
    Nodo *nodo(const QString &id);
    // The innermost frame that holds the node whole (edges count as inside),
    // the first in document order among frames of equal area; null when none.
    const Nodo *marcoDe(const Nodo &nodo) const;
    // Whether `meta` is reached from `inicio` along the cables (the start
    // itself counts). Cables into "info" pins are not followed: they are the
    // arrows of a value-stream map, not data, and the evaluation leaves them
    // out of its order too.
    bool hayCamino(const QString &inicio, const QString &meta) const;

    int formato = 1;
    QList<Nodo> nodos;
    QList<Cable> cables;

    bool operator==(const Documento &) const = default;
};

} // namespace tablero
