/*
 * Registers the two blocks that alternate along the line of a value-stream map. Both take a pin
 * called flujo and share salidasFlujo for their outputs, which lets a process feed an inventory
 * and that one the next process.
 */
#include "familias.h"
#include "inventario.h"
#include "piezasBloque.h"
#include "proceso.h"

using namespace Qt::StringLiterals;

// The process and the inventory of a value-stream map.
namespace tablero {

void agregarBloquesVsm(QList<DefBloque> &lista)
{
    DefBloque proceso = tipoDe(u"proceso"_s, u"Proceso"_s, u"VSM"_s, true, 260, 300);
    // The flow pin differs from the inventory's in its last flag. Besides the tables that the oee
    // block also takes, there is a number pin for an OEE worked out elsewhere.
    proceso.entradas = {pin(u"flujo"_s, u"Flujo"_s, u"flujo"_s, false, true),
                        pin(u"datos"_s, u"Datos de la máquina"_s, u"tabla"_s, false, false),
                        pin(u"estados"_s, u"Catálogo de estados"_s, u"tabla"_s, false, true),
                        pin(u"maquinas"_s, u"Catálogo de máquinas"_s, u"tabla"_s, false, true),
                        pin(u"oee"_s, u"OEE"_s, u"numero"_s, false, true),
                        pin(u"info"_s, u"Información"_s, u"info"_s, true, true)};
    proceso.params = paramsProceso();
    proceso.salidas = salidasFlujo;
    proceso.evaluar = evaluarProceso;
    lista.append(proceso);

    DefBloque inventario = tipoDe(u"inventario"_s, u"Inventario"_s, u"VSM"_s, true, 180, 240);
    // maximo and tarjetas are number pins, so a calculation block can supply both figures.
    inventario.entradas = {pin(u"flujo"_s, u"Flujo"_s, u"flujo"_s, false, false),
                           pin(u"maximo"_s, u"Máximo del kanban"_s, u"numero"_s, false, true),
                           pin(u"tarjetas"_s, u"Tarjetas"_s, u"numero"_s, false, true)};
    inventario.params = paramsInventario();
    inventario.salidas = salidasFlujo;
    inventario.evaluar = evaluarInventario;
    lista.append(inventario);
}

} // namespace tablero
