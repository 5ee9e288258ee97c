#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One column of the structure catalogue.
struct ColumnaCat
{
    QString nombre;
    QString tipo;  // as the server formats it, with its modifiers
    bool nula = true;
    QString porDefecto;
    bool pk = false;
    QString haciaTabla;    // key of the table a foreign key references
    QString haciaColumna;  // the referenced column at the same position

    friend bool operator==(const ColumnaCat &, const ColumnaCat &) = default;
};

// One table of the structure catalogue, named by its key "esquema.tabla".
struct TablaCat
{
    QString esquema;
    QString nombre;
    QList<ColumnaCat> columnas;
    // The connected account owns it or is a member of its owner.
    bool propia = true;
    // The station of a collector or practice table.
    QString rotulo;

    QString clave() const { return esquema + u'.' + nombre; }

    friend bool operator==(const TablaCat &, const TablaCat &) = default;
};

Q_DECLARE_METATYPE(QList<TablaCat>)
