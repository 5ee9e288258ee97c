#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tablero {

// One block of a dashboard. Nothing here is checked when a document is read:
// the rules and the evaluation report what they cannot use, block by block.
struct Nodo
{
    QString id;
    QString tipo;
    QString titulo;
    double x = 0;
    double y = 0;
    // 0 leaves the size to the editor.
    double w = 0;
    double h = 0;
    // Kept whole: each block kind reads its own parameters.
    QJsonObject params;
    // The columns a table-producing block declares: {"nombre", "tipo"} each.
    QJsonArray esquema;

    bool operator==(const Nodo &) const = default;
};

} // namespace tablero
