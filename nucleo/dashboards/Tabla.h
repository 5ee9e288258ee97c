#pragma once

#include "Columna.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tablero {

// One table of a snapshot, or one a block made from it. Shared by pointer and
// never changed once it is in a snapshot or on a pin: a block that needs
// another table copies it first.
struct Tabla
{
    // The first column of that exact name, or -1.
    int columna(const QString &nombre) const;
    // The first column of kind fecha, or -1: the one periods are cut on.
    int columnaHora() const;

    QString nombre;
    QList<Columna> columnas;
    // One cell per column, in column order.
    QList<QVariantList> renglones;
    // Rows before the window; a period cut keeps only the last of them, so
    // that a chart knows the state in force when the window opens.
    QList<QVariantList> anteriores;
    QDateTime desde;
    QDateTime hasta;
    bool practica = false;
    bool completa = true;
    bool faltaElegir = false;
    int sinPareja = 0;
};

} // namespace tablero
