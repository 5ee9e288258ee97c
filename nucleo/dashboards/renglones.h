#pragma once

#include "Contexto.h"
#include "Tabla.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The row functions of the blocks that follow each group of rows in time
// (comparar, oee): rows are grouped by the plain text of their key cells and
// handled by position, so no table is copied to group or order it.
namespace tablero {

// The rows whose cell in `columna` reads as a valid time, in their order; a
// row without that cell is left out.
QList<QVariantList> renglonesConHora(const QList<QVariantList> &renglones, int columna);
// The text of each key cell (a missing cell gives ""), joined by U+001F; no
// columns give the empty key. Unlike the group block's key, the number 5 and
// the text "5" meet here: the key is what a person reads in the cell, and the
// OEE shows it as the station.
QString claveDeGrupoTexto(const QVariantList &renglon, const QList<int> &columnas);
// Positions (ascending) of the rows of each key, the groups in order of their
// first row; `claves`, when given, receives each group's key in that order.
QList<QList<int>> agruparRenglones(const QList<QVariantList> &renglones, const QList<int> &columnas,
                                   QStringList *claves = nullptr);
// -1, 0 or 1. Empty cells go last; two times by time, two numbers by value,
// anything else by its text, case-sensitive.
int compararValores(const QVariant &a, const QVariant &b);
// Stable, ascending by compararValores of the cells in `columna` (a missing
// cell is empty); a negative column leaves the order as it is.
void ordenarPorColumna(QList<int> &posiciones, const QList<QVariantList> &renglones, int columna);
// The earlier of the snapshot's time and the table's `hasta`, whichever are
// known; invalid when neither is.
QDateTime finDeVentana(const Contexto &contexto, const Tabla &tabla);

} // namespace tablero
