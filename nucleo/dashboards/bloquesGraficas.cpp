#include "familias.h"
#include "piezasBloque.h"

using namespace Qt::StringLiterals;

// The bar chart and the frame, the page that gets published. Their
// evaluators come with the chart family; the bar chart's axes are declared
// already because the connection rules keep its columns to one table.
namespace tablero {

void agregarBloquesGraficas(QList<DefBloque> &lista)
{
    DefBloque barras = tipoDe(u"barras"_s, u"Barras"_s, u"Gráficas"_s, true, 520, 360);
    barras.entradas = {pin(u"x"_s, u"Eje X"_s, u"columna"_s, false, false),
                       pin(u"y"_s, u"Eje Y"_s, u"columna"_s, true, false)};
    lista.append(barras);
    DefBloque marco = tipoDe(u"marco"_s, u"Marco"_s, u"Página"_s, false, 1920, 1080);
    marco.esMarco = true;
    lista.append(marco);
}

} // namespace tablero
