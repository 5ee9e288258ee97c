#pragma once

#include "DefBloque.h"
#include "ParamDef.h"
#include "PinDef.h"
#include "Resultado.h"
#include "Tabla.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <memory>

// The pieces every block family builds its kinds and results from.
namespace tablero {

// The records a family declares its kinds with, filled in one call.
DefBloque tipoDe(const QString &tipo, const QString &nombre, const QString &categoria, bool visual, double ancho,
                 double alto);
PinDef pin(const QString &id, const QString &nombre, const QString &tipo, bool varias, bool opcional);
// The pin with that id, or null; the first one when the list names it twice.
const PinDef *buscarPin(const QList<PinDef> &pines, const QString &id);
ParamDef parametro(const QString &id, const QString &nombre, const QString &clase, const QVariant &porDefecto);
// Outputs that do not depend on the block's parameters or inputs.
FuncionSalidas salidasFijas(const QList<PinDef> &pines);

// "tabla", the pin a table travels on.
PinDef pinTabla();
// "col:" and the name: the value is that column of the block's own "tabla"
// output, so a block that outputs a table stores only the table.
PinDef pinColumna(const QString &nombre);
// The table pin, then one column pin per named column of the schema.
QList<PinDef> salidasDeEsquema(const QJsonArray &esquema);
// The outputs of a block that makes a table of its own: the same, then one
// column pin per name of `extra`, each name once, since a column the block
// adds may already stand in the schema it read.
QList<PinDef> salidasDeTabla(const QJsonArray &esquema, const QStringList &extra);
// A failed block: no outputs, no view.
Resultado fallo(const QString &error);
// A view of one message (or of the text block's text) that does not fail the
// node: {tipo, clave: texto}, no outputs.
Resultado vistaSimple(const QString &tipo, const QString &clave, const QString &texto);
// A view of one error that also fails the node: {tipo, error: texto}, no
// outputs.
Resultado vistaDeError(const QString &tipo, const QString &texto);
// A table on the pin "tabla" and nothing else.
Resultado resultadoTabla(const std::shared_ptr<Tabla> &tabla);
// The same, under the name the block families know it by.
inline Resultado resultadoDeTabla(const std::shared_ptr<Tabla> &tabla)
{
    return resultadoTabla(tabla);
}
QString textoSinColumna(const QString &nombre);
// A copy of the table as a block's output: named after the node, and every
// row and earlier row padded with empty cells up to the column count, so that
// cells added at the end land under their own column.
std::shared_ptr<Tabla> copiaParaAmpliar(const Tabla &tabla, const QString &nombre);

} // namespace tablero
