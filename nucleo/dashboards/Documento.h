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

    int formato = 1;
    QList<Nodo> nodos;
    QList<Cable> cables;

    bool operator==(const Documento &) const = default;
};

} // namespace tablero
