#pragma once

#include <QString>
#include <QVariantList>

// One column of the table a sheet shows, as the catalogue describes it.
struct ColumnaHoja
{
    QString nombre;
    QString tipo;      // the sheet's kind: "texto", "entero", "flotante", "sino", "fechahora", "hora", "imagen", "json", "otro"
    QString tipoBase;  // pg_type.typname
    bool pk = false;
    bool editable = false;
    bool generada = false;
    bool soloAd = false;
    // Place in the primary key, from 1; 0 for a column outside it. Rows are
    // ordered and paged by the key columns in this order.
    int posicionClave = 0;
    // For a foreign-key column, the allowed values as {"valor", "texto"}.
    QVariantList opciones;
};
