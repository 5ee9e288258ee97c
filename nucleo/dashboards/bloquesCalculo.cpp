#include "familias.h"
#include "piezasBloque.h"

#include <utility>

using namespace Qt::StringLiterals;

// The kanban calculation: declared with the pins the value-stream wizard wires;
// its evaluator comes with the calculation family.
namespace tablero {

void agregarBloquesCalculo(QList<DefBloque> &lista)
{
    DefBloque kanban = tipoDe(u"kanban"_s, u"Kanban"_s, u"Cálculos"_s, false, 240, 0);
    const QList<std::pair<QString, QString>> datos{{u"demanda"_s, u"Demanda (piezas por hora)"_s},
                                                   {u"reposicion"_s, u"Reposición (horas)"_s},
                                                   {u"margen"_s, u"Margen (0.2 = 20 %)"_s},
                                                   {u"contenedor"_s, u"Piezas por contenedor"_s}};
    for (const auto &[id, nombre] : datos) {
        kanban.entradas.append(pin(id, nombre, u"numero"_s, false, true));
        kanban.params.append(parametro(id, nombre, u"numero"_s, 0));
    }
    kanban.params.append(parametro(u"reducir"_s, u"Si llega una columna"_s, u"opcion"_s, u"ultimo"_s));
    kanban.salidas = salidasFijas(
        {pin(u"tarjetas"_s, u"Tarjetas"_s, u"valor"_s, false, false), pin(u"maximo"_s, u"Máximo"_s, u"valor"_s, false, false)});
    lista.append(kanban);
}

} // namespace tablero
