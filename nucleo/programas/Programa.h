#pragma once

#include "Cable.h"
#include "Nodo.h"

#include <QHash>
#include <QList>
#include <QString>

// A program graph as the engine reads it: only cables between accepted nodes.
struct Programa
{
    // Whether following cables from `desde` leads to `hacia`; a node reaches itself.
    bool alcanza(const QString &desde, const QString &hacia) const;

    QList<Nodo> nodos;
    QHash<QString, int> indice;
    QList<Cable> cables;
};
