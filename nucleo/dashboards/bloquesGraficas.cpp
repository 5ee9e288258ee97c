/*
 * Registers the bar chart and the page frame; neither has output pins, so wires end at the chart.
 */
#include "barras.h"
#include "familias.h"
#include "piezasBloque.h"
#include "valores.h"

using namespace Qt::StringLiterals;

// The bar chart and the frame, the page that gets published.
namespace tablero {

void agregarBloquesGraficas(QList<DefBloque> &lista)
{
    DefBloque barras = tipoDe(u"barras"_s, u"Barras"_s, u"Gráficas"_s, true, 520, 360);
    // evaluarBarras looks its columns up under these ids, and draws all those on y but only the
    // first on x.
    barras.entradas = {pin(u"x"_s, u"Eje X"_s, u"columna"_s, false, false),
                       pin(u"y"_s, u"Eje Y"_s, u"columna"_s, true, false)};
    ParamDef orientacion = parametro(u"orientacion"_s, u"Orientación"_s, u"opcion"_s, u"vertical"_s);
    orientacion.opciones = {u"vertical"_s, u"horizontal"_s};
    orientacion.textos = {u"Vertical"_s, u"Horizontal"_s};
    barras.params.append(orientacion);
    ParamDef formato = parametro(u"formato"_s, u"Formato de las cifras"_s, u"opcion"_s, u"numero"_s);
    formato.opciones = {u"numero"_s, u"moneda"_s};
    // Labels are added in the order of the keys, so both lists match by index. as_const keeps the
    // loop from detaching the shared list.
    for (const QString &clave : std::as_const(formato.opciones))
        formato.textos.append(textoFormato(clave));
    barras.params.append(formato);
    barras.salidas = sinSalidas;
    barras.evaluar = evaluarBarras;
    lista.append(barras);

    DefBloque marco = tipoDe(u"marco"_s, u"Marco"_s, u"Página"_s, false, 1920, 1080);
    marco.esMarco = true;
    marco.salidas = sinSalidas;
    marco.evaluar = evaluarMarco;
    lista.append(marco);
}

} // namespace tablero
