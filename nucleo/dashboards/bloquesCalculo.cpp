/*
 * Registers the kanban block, whose input pins and number parameters are both built from the list
 * that datosKanban() gives.
 */
#include "familias.h"
#include "kanban.h"
#include "piezasBloque.h"
#include "valores.h"

using namespace Qt::StringLiterals;

// The kanban calculation.
namespace tablero {

void agregarBloquesCalculo(QList<DefBloque> &lista)
{
    DefBloque kanban = tipoDe(u"kanban"_s, u"Kanban"_s, u"Cálculos"_s, false, 240, 0);
    // Pin and parameter share one id, so each figure can be wired or typed; the typed one starts
    // at 0.
    for (const auto &[id, nombre] : datosKanban()) {
        kanban.entradas.append(pin(id, nombre, u"numero"_s, false, true));
        kanban.params.append(parametro(id, nombre, u"numero"_s, 0));
    }
    ParamDef reducir = parametro(u"reducir"_s, u"Si llega una columna"_s, u"opcion"_s, u"ultimo"_s);
    reducir.opciones = modosReducir();
    reducir.textos = textosReducir();
    kanban.params.append(reducir);
    kanban.salidas = salidasKanban;
    kanban.evaluar = evaluarKanban;
    lista.append(kanban);
}

} // namespace tablero
