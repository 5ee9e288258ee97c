#pragma once

#include "Columna.h"
#include "EstacionVsm.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tablero {

// What the value-stream-map wizard chose, already checked by the dashboards
// model. An empty table leaves its part out.
struct OpcionesVsm
{
    QString nombre;
    // In line order, the first station first.
    QList<EstacionVsm> estaciones;
    QString catalogoEstados;
    QString catalogoMaquinas;
    QString catalogoDemanda;
    // Columns of `catalogoDemanda`.
    QString colDemanda;
    QString colReposicion;
    QString colMargen;
    QString colContenedor;
    // Column of `catalogoMaquinas` with each machine's initial inventory.
    QString colInicial;
    // Supplier, production control, customer and timeline around the line.
    bool clasico = true;
    // The columns of the tables the model knows, by table name.
    QHash<QString, QList<Columna>> columnas;
};

} // namespace tablero
