/*
 * Registers the supplier, customer, production control, transport and timeline symbols. Material
 * travels through pins of type flujo and orders through pins of type info, so the two kinds of
 * wire stay apart. Each block has a fixed set of outputs, given through salidasFijas.
 */
#include "familias.h"
#include "piezasBloque.h"
#include "simbolosVsm.h"

using namespace Qt::StringLiterals;

// The symbols of a value-stream map around the processes.
namespace tablero {

void agregarBloquesVsm2(QList<DefBloque> &lista)
{
    // These pins are shared by several of the blocks below, so a change here reaches all of them.
    const PinDef flujoEntra = pin(u"flujo"_s, u"Flujo"_s, u"flujo"_s, false, false);
    // The way out is an exact copy of the way in, with the same id; only the list it is put in,
    // entradas or salidas, sets them apart.
    const PinDef flujoSale = flujoEntra;
    const PinDef infoEntra = pin(u"info"_s, u"Información"_s, u"info"_s, true, true);
    const PinDef demanda = pin(u"demanda"_s, u"Demanda (pzas/h)"_s, u"numero"_s, false, true);

    DefBloque proveedor = tipoDe(u"proveedor"_s, u"Proveedor"_s, u"VSM"_s, true, 200, 200);
    proveedor.entradas = {infoEntra};
    proveedor.params = {paramNombre(u"Proveedor"_s)};
    proveedor.salidas = salidasFijas({flujoSale});
    proveedor.evaluar = evaluarProveedor;
    lista.append(proveedor);

    DefBloque cliente = tipoDe(u"cliente"_s, u"Cliente"_s, u"VSM"_s, true, 200, 220);
    // Built here and not taken from flujoEntra, because its last flag is true instead of false.
    cliente.entradas = {pin(u"flujo"_s, u"Flujo"_s, u"flujo"_s, false, true), demanda};
    cliente.params = {paramNombre(u"Cliente"_s), paramReducir()};
    cliente.salidas = salidasFijas({pin(u"info"_s, u"Información"_s, u"info"_s, false, false)});
    cliente.evaluar = evaluarCliente;
    lista.append(cliente);

    DefBloque control = tipoDe(u"control_produccion"_s, u"Control de producción"_s, u"VSM"_s, true, 220, 140);
    control.entradas = {infoEntra};
    control.params = {paramNombre(u"Control de producción"_s)};
    // Both outputs have type info, so only their ids tell an electronic order from a manual one;
    // saved wires would depend on these ids.
    control.salidas = salidasFijas({pin(u"info"_s, u"Información electrónica"_s, u"info"_s, false, false),
                                    pin(u"infoManual"_s, u"Información manual"_s, u"info"_s, false, false)});
    control.evaluar = evaluarControlProduccion;
    lista.append(control);

    DefBloque transporte = tipoDe(u"transporte"_s, u"Transporte"_s, u"VSM"_s, true, 160, 120);
    transporte.entradas = {flujoEntra};
    transporte.params = {parametro(u"frecuencia"_s, u"Frecuencia"_s, u"texto"_s, QString())};
    transporte.salidas = salidasFijas({flujoSale});
    transporte.evaluar = evaluarTransporte;
    lista.append(transporte);

    DefBloque lineaTiempo = tipoDe(u"linea_tiempo"_s, u"Línea de tiempo"_s, u"VSM"_s, true, 520, 200);
    // It takes the flow and the hourly demand, the same demand pin as the customer, so one number
    // block can feed both.
    lineaTiempo.entradas = {flujoEntra, demanda};
    lineaTiempo.params = {paramReducir()};
    // No outputs at all, whatever its parameters.
    lineaTiempo.salidas = salidasFijas({});
    lineaTiempo.evaluar = evaluarLineaTiempo;
    lista.append(lineaTiempo);
}

} // namespace tablero
