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

} // namespace tablero
