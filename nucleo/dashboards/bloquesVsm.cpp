#include "familias.h"
#include "piezasBloque.h"

#include <array>

using namespace Qt::StringLiterals;

// The process and the inventory of a value-stream map: declared with the pins
// and parameters the wizard wires; their evaluators come with the family.
namespace tablero {

void agregarBloquesVsm(QList<DefBloque> &lista)
{
    const PinDef flujo = pin(u"flujo"_s, u"Flujo"_s, u"flujo"_s, false, false);

    DefBloque proceso = tipoDe(u"proceso"_s, u"Proceso"_s, u"VSM"_s, true, 260, 300);
    proceso.entradas = {pin(u"flujo"_s, u"Flujo"_s, u"flujo"_s, false, true),
                        pin(u"datos"_s, u"Datos de la máquina"_s, u"tabla"_s, false, false),
                        pin(u"estados"_s, u"Catálogo de estados"_s, u"tabla"_s, false, true),
                        pin(u"maquinas"_s, u"Catálogo de máquinas"_s, u"tabla"_s, false, true),
                        pin(u"oee"_s, u"OEE"_s, u"numero"_s, false, true),
                        pin(u"info"_s, u"Información"_s, u"info"_s, true, true)};
    proceso.params.append(parametro(u"piezasCiclo"_s, u"Piezas para el ciclo reciente"_s, u"numero"_s, 5));
    const QList<std::array<QString, 3>> columnas{
        {u"colTs"_s, u"Columna de la hora"_s, u"ts"_s},
        {u"colBuenas"_s, u"Columna de piezas buenas"_s, u"piezas_buenas"_s},
        {u"colMalas"_s, u"Columna de piezas malas"_s, u"piezas_malas"_s},
        {u"colEstado"_s, u"Columna del estado"_s, u"estado_plc"_s},
        {u"colEstacion"_s, u"Columna de la estación"_s, u"estacion_id"_s},
        {u"colCodigo"_s, u"Estados: columna del código"_s, u"codigo"_s},
        {u"colNombre"_s, u"Estados: columna del nombre"_s, u"nombre"_s},
        {u"colClase"_s, u"Estados: columna de la clase"_s, u"clase"_s},
        {u"claseOperacion"_s, u"Clase que cuenta como operación"_s, u"operacion"_s}};
    for (const auto &[id, nombre, porDefecto] : columnas)
        proceso.params.append(parametro(id, nombre, u"texto"_s, porDefecto));
    proceso.salidas = salidasFijas({flujo});
    lista.append(proceso);

    DefBloque inventario = tipoDe(u"inventario"_s, u"Inventario"_s, u"VSM"_s, true, 180, 240);
    inventario.entradas = {flujo, pin(u"maximo"_s, u"Máximo del kanban"_s, u"numero"_s, false, true),
                           pin(u"tarjetas"_s, u"Tarjetas"_s, u"numero"_s, false, true)};
    inventario.params.append(parametro(u"inicial"_s, u"Inventario inicial (piezas)"_s, u"numero"_s, 0));
    inventario.params.append(
        parametro(u"columnaInicial"_s, u"Inicial desde el catálogo de máquinas (columna)"_s, u"texto"_s, QString()));
    ParamDef simbolo = parametro(u"simbolo"_s, u"Símbolo"_s, u"opcion"_s, u"triangulo"_s);
    simbolo.opciones = {u"triangulo"_s, u"supermercado"_s};
    simbolo.textos = {u"Triángulo (empuje)"_s, u"Supermercado (retiro)"_s};
    inventario.params.append(simbolo);
    inventario.salidas = salidasFijas({flujo});
    lista.append(inventario);
}

} // namespace tablero
