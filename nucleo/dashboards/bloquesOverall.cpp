#include "familias.h"
#include "piezasBloque.h"

using namespace Qt::StringLiterals;

// The overall figures: declared here, built by their own family.
namespace tablero {

void agregarBloquesOverall(QList<DefBloque> &lista)
{
    lista.append(tipoDe(u"comparar"_s, u"Comparar con el renglón anterior"_s, u"Datos"_s, false, 240, 0));
    lista.append(tipoDe(u"oee"_s, u"OEE"_s, u"Cálculos"_s, false, 240, 0));
    lista.append(tipoDe(u"medidor"_s, u"Medidor"_s, u"Gráficas"_s, true, 320, 240));
}

} // namespace tablero
