#pragma once

#include "Contexto.h"
#include "Resultado.h"
#include "Tabla.h"


// "buscar": each row of a table completed with columns of the catalogue row
// of the same key, like a left join on a unique key.
namespace tablero {

Resultado evaluarBuscar(const Contexto &contexto);

} // namespace tablero
