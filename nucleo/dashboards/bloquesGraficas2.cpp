#include "familias.h"
#include "piezasBloque.h"

using namespace Qt::StringLiterals;

// Cards, table views, galleries and texts: declared here, built by the chart
// family.
namespace tablero {

void agregarBloquesGraficas2(QList<DefBloque> &lista)
{
    lista.append(tipoDe(u"tarjeta"_s, u"Tarjeta"_s, u"Gráficas"_s, true, 260, 160));
    lista.append(tipoDe(u"tablavista"_s, u"Tabla (vista)"_s, u"Gráficas"_s, true, 520, 360));
    lista.append(tipoDe(u"galeria"_s, u"Galería"_s, u"Gráficas"_s, true, 720, 420));
    lista.append(tipoDe(u"texto"_s, u"Texto"_s, u"Gráficas"_s, true, 320, 120));
}

} // namespace tablero
