#include "familias.h"
#include "piezasBloque.h"

using namespace Qt::StringLiterals;

// Filters, calculated columns and catalogue look-ups: declared here, built by
// their own family.
namespace tablero {

void agregarBloquesDatos2(QList<DefBloque> &lista)
{
    lista.append(tipoDe(u"filtrar"_s, u"Filtrar"_s, u"Datos"_s, false, 240, 0));
    lista.append(tipoDe(u"calcular"_s, u"Columna calculada"_s, u"Cálculos"_s, false, 240, 0));
    lista.append(tipoDe(u"buscar"_s, u"Buscar en catálogo"_s, u"Datos"_s, false, 240, 0));
}

} // namespace tablero
