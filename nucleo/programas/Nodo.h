#pragma once

#include "DefBloque.h"

#include <QString>
#include <QVariantMap>

// A block placed in a program. `def` is null for a kind this program version
// does not know; such a node stays in the graph and fails when evaluated.
struct Nodo
{
    QString id;
    QString tipo;
    QVariantMap params;
    const DefBloque *def = nullptr;
};
