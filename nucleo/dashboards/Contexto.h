#pragma once

#include "Foto.h"
#include "Valor.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tablero {

// Everything a block's evaluator may read: its own node, what arrived on its
// pins and the snapshot. It never sees other blocks' results.
struct Contexto
{
    QString nodoId;
    QString titulo;
    QJsonObject params;
    // By input pin, one value per counted cable, in document order; a pin
    // without a cable has no entry.
    QHash<QString, QList<Valor>> entradas;
    // Borrowed for the evaluation; null when the caller has no snapshot.
    const Foto *foto = nullptr;
    // By input pin, the title of the block each value came from, in the same
    // order as `entradas`.
    QHash<QString, QStringList> origenes;
    // The keys the user chose in this block (galleries).
    QVariantList seleccion;
};

} // namespace tablero
