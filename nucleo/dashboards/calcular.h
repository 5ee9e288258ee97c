#pragma once

#include "Contexto.h"
#include "Operando.h"
#include "Resultado.h"
#include "Tabla.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// "calcular": the input table with one more numeric column, computed row by
// row from two columns or constants.
namespace tablero {

Resultado evaluarCalcular(const Contexto &contexto);
// The name of the computed column: the parameter `nombre` trimmed, or
// "resultado".
QString nombreResultado(const QJsonObject &params);
// A column of `tabla` by exact name (a column called "2" wins over the
// number), else a number; `error` says why neither.
Operando operandoDe(const Tabla &tabla, const QJsonValue &valor, QString *error);
// "+", "−" (the minus sign, not the hyphen), "×", "÷", and their labels.
QStringList operaciones();
QStringList textosOperaciones();

} // namespace tablero
