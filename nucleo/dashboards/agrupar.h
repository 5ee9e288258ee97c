#pragma once

#include "Agregado.h"
#include "Contexto.h"
#include "PinDef.h"
#include "Resultado.h"
#include "Tabla.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// "agrupar": one row per group of rows, one column per calculation.
namespace tablero {

// The keys of the calculations and their labels, in the same order.
QStringList funcionesAgrupar();
QStringList textosAgrupar();
// The parameter "por", without empty or repeated names; a single text counts
// as a list of one.
QStringList columnasPor(const QJsonObject &params);
// Every element of "agregados", even unusable ones: they still take part in
// naming, so the names of the others do not move while the user fixes one.
QList<Agregado> leerAgregados(const QJsonObject &params, const QStringList &por);
// Follow from the parameters alone, so downstream blocks can be wired before
// any data arrives.
QList<PinDef> salidasAgrupar(const QJsonObject &params, const QJsonArray &esquema);
Resultado evaluarAgrupar(const Contexto &contexto);
// The text "5", the number 5 and the number 5.0 give two keys, not three;
// a null cell and an empty text give one.
QString claveDeGrupo(const QVariantList &renglon, const QList<int> &columnas);
// One calculation over the rows of one group (their indexes, in table order).
// `numeros` is the column through numerosDeColumna, converted once for all
// the groups.
QVariant reducirGrupo(const QString &funcion, const Tabla &tabla, int columna, const QList<double> &numeros,
                      const QList<qsizetype> &filas);

} // namespace tablero
