#pragma once

#include <QString>

#include <optional>

namespace tablero {

// The four kinds a dashboard knows a column by; the numbers are stored, so
// they never move.
enum class TipoColumna : int {
    numero = 0,
    texto = 1,
    sino = 2,
    fecha = 3,
};

// The name a kind travels under in documents; anything unknown reads as text.
QString nombreTipo(TipoColumna tipo);
// Only the exact names: a document that says "Fecha" did not name a kind.
std::optional<TipoColumna> tipoDeNombre(const QString &nombre);

} // namespace tablero
