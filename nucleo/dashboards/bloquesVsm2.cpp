#include "familias.h"
#include "piezasBloque.h"

using namespace Qt::StringLiterals;

// The symbols of a value-stream map around the processes: declared with the
// pins the wizard wires; their evaluators come with the family.
namespace tablero {

void agregarBloquesVsm2(QList<DefBloque> &lista)
{
    const PinDef flujoEntra = pin(u"flujo"_s, u"Flujo"_s, u"flujo"_s, false, false);
    const PinDef flujoSale = flujoEntra;
    const PinDef infoEntra = pin(u"info"_s, u"Información"_s, u"info"_s, true, true);
    const PinDef demanda = pin(u"demanda"_s, u"Demanda (pzas/h)"_s, u"numero"_s, false, true);

    DefBloque proveedor = tipoDe(u"proveedor"_s, u"Proveedor"_s, u"VSM"_s, true, 200, 200);
    proveedor.entradas = {infoEntra};
    proveedor.salidas = salidasFijas({flujoSale});
    lista.append(proveedor);

    DefBloque cliente = tipoDe(u"cliente"_s, u"Cliente"_s, u"VSM"_s, true, 200, 220);
    cliente.entradas = {pin(u"flujo"_s, u"Flujo"_s, u"flujo"_s, false, true), demanda};
    cliente.salidas = salidasFijas({pin(u"info"_s, u"Información"_s, u"info"_s, false, false)});
    lista.append(cliente);

    DefBloque control = tipoDe(u"control_produccion"_s, u"Control de producción"_s, u"VSM"_s, true, 220, 140);
    control.entradas = {infoEntra};
    control.salidas = salidasFijas({pin(u"info"_s, u"Información electrónica"_s, u"info"_s, false, false),
                                    pin(u"infoManual"_s, u"Información manual"_s, u"info"_s, false, false)});
    lista.append(control);

    DefBloque transporte = tipoDe(u"transporte"_s, u"Transporte"_s, u"VSM"_s, true, 160, 120);
    transporte.entradas = {flujoEntra};
    transporte.salidas = salidasFijas({flujoSale});
    lista.append(transporte);

    DefBloque lineaTiempo = tipoDe(u"linea_tiempo"_s, u"Línea de tiempo"_s, u"VSM"_s, true, 520, 200);
    lineaTiempo.entradas = {flujoEntra, demanda};
    lista.append(lineaTiempo);
}

} // namespace tablero
