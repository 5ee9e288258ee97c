#include "familias.h"
#include "piezasBloque.h"

using namespace Qt::StringLiterals;

// The bar chart and the frame, the page that gets published. Their pins and
// evaluators come with the chart family; here they are only declared.
namespace tablero {

void agregarBloquesGraficas(QList<DefBloque> &lista)
{
    lista.append(tipoDe(u"barras"_s, u"Barras"_s, u"Gráficas"_s, true, 520, 360));
    DefBloque marco = tipoDe(u"marco"_s, u"Marco"_s, u"Página"_s, false, 1920, 1080);
    marco.esMarco = true;
    lista.append(marco);
}

} // namespace tablero
