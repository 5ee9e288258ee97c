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
    // A table with a primary key is read in slices: `clave` holds the places
    // in `columnas` of its key columns in key order, and `sqlTramo` is `sql`
    // limited to the rows after a key, whose values are bound after
    // `valores`. Empty `clave`: read in one go.
    QList<int> clave;
    QString sqlTramo;
    QList<ColumnaExportar> columnas;
};
