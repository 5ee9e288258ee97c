#pragma once

#include "ClaveEnMemoria.h"
#include "ColumnaExportar.h"
#include "ConexionBd.h"

#include <QList>
#include <QString>
#include <QVariantList>

// What an export needs to read the rows a sheet shows, taken by value so that
// it can run on a thread of its own with its own connection.
struct ConsultaExportar
{
    ConexionBd conexion;
    ClaveEnMemoria contrasena;  // wiped by the export's thread once its connection is gone
    bool local = false;
    QString tabla;      // quoted, schema-qualified
    QString sql;        // every matching row, in key order
    QString sqlConteo;  // how many rows that is
    QVariantList valores;  // bound values of both statements, in order
    // A table with a primary key whose rows must be held in slices: `clave`
    // holds the places in `columnas` of its key columns in key order;
    // `sqlTramoPrimero` reads from the start and `sqlTramo` the rows after the
    // last one read, whose order items are bound after `valores`: the key's
    // columns, then `extrasTramo` items (tableoid and ctid where children by
    // inheritance may repeat the key) that both statements read after
    // `columnas`.
    QList<int> clave;
    int extrasTramo = 0;
    QString sqlTramoPrimero;
    QString sqlTramo;
    // A table without a key: `sqlBloques` reads the rows stored in a range
    // of the table's blocks, from the first block's row address to the end's,
    // both bound after `valores`. Neither it nor `clave`: read in one go.
    QString sqlBloques;
    QList<ColumnaExportar> columnas;
};
