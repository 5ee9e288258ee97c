#pragma once

#include "Periodo.h"
#include "Tabla.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

// The period a block asks of a table, from the parameters "periodo", "desde",
// "hasta" and "horas" of its node.

namespace tablero {

// Reading never fails: what cannot be used gives the default period, so the
// reading plan fetches too much rather than too little. Blocks check first
// with revisarPeriodo and show its message instead.
Periodo leerPeriodo(const QJsonObject &params);
// NaN when "horas" is not a number (or a text holding one) above 0; 8 when
// it is not given.
double leerHoras(const QJsonObject &params);
// Empty when the parameters are acceptable; otherwise the message for the user.
QString revisarPeriodo(const QJsonObject &params);

// The one period that covers both, for two blocks reading the same table.
Periodo unirPeriodos(const Periodo &enPlan, const Periodo &nuevo);

// The table with only the rows of the period (and, in `anteriores`, the last
// row before it). The same table when nothing is cut, so a caller that wants
// to rename it copies it first.
std::shared_ptr<Tabla> recortarAPeriodo(const std::shared_ptr<Tabla> &tabla, const Periodo &periodo,
                                        const QDateTime &ahora, int columnaHora);

// Invalid when the row has no such cell or the cell is empty or not a time.
QDateTime fechaDeCelda(const QVariantList &renglon, int columna);

// The options of the "periodo" parameter and when its other parameters show.
QStringList opcionesPeriodo();
QStringList textosPeriodo();
QStringList ayudasPeriodo();
QStringList cuandoRango();
QStringList cuandoHoras();

} // namespace tablero
