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
    // For a domain over one of the server's own types, down its chain of
    // domains: that type's kind and pg_type.typname; empty otherwise. The
    // column itself stays "otro", and no one types into it.
    QString tipoDominio;
    QString tipoBaseDominio;

    // What the values are read, shown, sorted, filtered and exported as.
    const QString &tipoValor() const { return tipoDominio.isEmpty() ? tipo : tipoDominio; }
    const QString &tipoBaseValor() const { return tipoBaseDominio.isEmpty() ? tipoBase : tipoBaseDominio; }
};
