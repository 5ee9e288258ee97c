#pragma once

#include "Contexto.h"
#include "Resultado.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

// "tarjeta", "tablavista" and "texto": a number, some rows and a fixed text
// on a page.
namespace tablero {

// One number from a value or from a column reduced to one, in a chosen format.
Resultado evaluarTarjeta(const Contexto &contexto);
// The first rows of a table (200 unless told otherwise) with the chosen
// columns; its view is of kind "tabla". Only a chosen column that the table
// lacks fails the node.
Resultado evaluarTablaVista(const Contexto &contexto);
Resultado evaluarTexto(const Contexto &contexto);

// What the table view shows for a cell: null for an empty one, ISO 8601 for a
// time, "(imagen)" for a picture; anything else as it is.
QVariant textoDeCelda(const QVariant &celda);
// "texto" and the number formats: what a column of a table view may be.
QStringList opcionesFormatoColumna();
// From the parameter "formatos", one key per shown column ("" for none): a
// later entry of a column replaces an earlier one.
QStringList formatosDeColumnas(const QJsonValue &formatos, const QStringList &columnas);
// From the same parameter, one heading per shown column: the first title
// given to it, or its own name.
QStringList titulosDeColumnas(const QJsonValue &formatos, const QStringList &columnas);

} // namespace tablero
