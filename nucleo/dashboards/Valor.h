#pragma once

#include "ColumnaDeTabla.h"
#include "Filtro.h"
#include "Tabla.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <variant>

namespace tablero {

// What one cable carries. The position of each alternative is its index and
// is relied on, so new ones go at the end. The empty alternative is what an
// unset output pin delivers: consumers treat it as nothing connected.
// Copying shares the table of a tabla or a columna; it never copies rows.
using Valor = std::variant<std::monostate,  // vacío
                           std::shared_ptr<Tabla>, ColumnaDeTabla,
                           QVariant,  // un valor: número, texto, sí/no, fecha y hora
                           QString, Filtro>;

} // namespace tablero
