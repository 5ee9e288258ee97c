#pragma once

#include "Contexto.h"
#include "PinDef.h"
#include "Resultado.h"
#include "Tabla.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

// "galeria": the rows of a table as options grouped by a column, one chosen
// per group, and the chosen keys as a filter for the blocks downstream.
namespace tablero {

// The viewer's clicks (`seleccion`, latest first) choose; a group nobody
// clicked in takes its recommended row, if any.
Resultado evaluarGaleria(const Contexto &contexto);
// "seleccion", whatever the node holds.
QList<PinDef> salidasGaleria(const QJsonObject &params, const QJsonArray &esquema);
// The column a parameter names: -1 when it names none, and also when the
// table lacks it, which then sets `error` unless an earlier column did.
int indiceDeParam(const Tabla &tabla, const QJsonObject &params, const QString &id, QString &error);
// A yes in a cell: true, a yes text ("sí", "si", "true", "1", "s", "yes") or a
// number other than 0.
bool esVerdadero(const QVariant &celda);

} // namespace tablero
