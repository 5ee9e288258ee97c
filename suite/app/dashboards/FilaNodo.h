#pragma once

#include "dashboards/Nodo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One block of the open dashboard as the screens see it. The first nine
// fields are the document's node, written back in row order; the pins are
// derived from the block's kind and the last results are kept beside them,
// and none of those four ever reaches the document.
struct FilaNodo
{
    QString id;
    QString tipo;
    QString titulo;
    double x = 0;
    double y = 0;
    // `h` 0: the screen sizes a data block by its pins.
    double w = 0;
    double h = 0;
    QJsonObject params;
    // {nombre, tipo} per column the block works with; `tipo` may be absent.
    QJsonArray esquema;
    // Pin maps {id, nombre, tipo, varias}.
    QVariantList entradas;
    QVariantList salidas;
    QVariantMap vista;
    QString error;

    static FilaNodo deNodo(const tablero::Nodo &n)
    {
        FilaNodo f;
        f.id = n.id;
        f.tipo = n.tipo;
        f.titulo = n.titulo;
        f.x = n.x;
        f.y = n.y;
        f.w = n.w;
        f.h = n.h;
        f.params = n.params;
        f.esquema = n.esquema;
        return f;
    }

    tablero::Nodo nodo() const { return {id, tipo, titulo, x, y, w, h, params, esquema}; }
};
