#pragma once

#include "Condicion.h"
#include "Contexto.h"
#include "Resultado.h"
#include "TipoColumna.h"

#include <QJsonValue>
#include <QStringList>
#include <QVariant>

#include <optional>

// "filtrar": the rows of a table that pass every condition and, when a
// gallery is cabled in, only those whose key was chosen there.
namespace tablero {

Resultado evaluarFiltrar(const Contexto &contexto);
// "=", "≠", ">", "≥", "<", "≤", "contiene", "vacío", "no vacío".
QStringList comparaciones();
bool cumpleCondicion(const QVariant &celda, const Condicion &condicion);
// -1, 0 or 1 as the cell is smaller, equal or greater than the value, read as
// the column's kind; none when the two cannot be compared.
std::optional<int> compararCelda(const QVariant &celda, TipoColumna tipo, const QJsonValue &valor);
// A JSON number, or a text that reads as one by the rule of typed numbers
// (numerosEscritos.h: a decimal comma or point, no grouping, no exponent).
std::optional<double> numeroDeJson(const QJsonValue &valor);
// Why a text written as a number (no letters) is none by that rule; empty for
// a number, an empty text, a word or a value that is not text.
QString numeroRechazado(const QJsonValue &valor);

} // namespace tablero
