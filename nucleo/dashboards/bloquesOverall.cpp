/*
 * Registers the comparison, the OEE and the gauge. The definitions here fix only the pins, the
 * size and the category; parameters, outputs and calculation come from the functions declared for
 * each block. An OEE result reaches the gauge only through a wire, as any other number would.
 */
#include "comparar.h"
#include "familias.h"
#include "medidor.h"
#include "oee.h"
#include "piezasBloque.h"

using namespace Qt::StringLiterals;

// The overall blocks: the row-by-row comparison, the OEE and the gauge that
// usually shows it.
namespace tablero {

namespace {

DefBloque overallDefComparar()
{
    DefBloque d = tipoDe(u"comparar"_s, u"Comparar con el renglón anterior"_s, u"Datos"_s, false, 240, 0);
    d.entradas = {pinTabla()};
    d.params = paramsComparar();
    d.salidas = salidasComparar;
    d.evaluar = evaluarComparar;
    return d;
}

DefBloque overallDefOee()
{
    DefBloque d = tipoDe(u"oee"_s, u"OEE"_s, u"Cálculos"_s, false, 240, 0);
    // Three separate table pins, so the machine data and the two catalogues may come from
    // different blocks. The process block uses the same three ids.
    d.entradas = {pin(u"datos"_s, u"Datos de las máquinas"_s, u"tabla"_s, false, false),
                  pin(u"estados"_s, u"Catálogo de estados"_s, u"tabla"_s, false, false),
                  pin(u"maquinas"_s, u"Catálogo de máquinas"_s, u"tabla"_s, false, true)};
    d.params = paramsOee();
    d.salidas = salidasOee;
    d.evaluar = evaluarOee;
    return d;
}

DefBloque overallDefMedidor()
{
    DefBloque d = tipoDe(u"medidor"_s, u"Medidor"_s, u"Gráficas"_s, true, 320, 240);
    // Value and target are both number pins, so the target can be calculated by another block.
    d.entradas = {pin(u"valor"_s, u"Valor"_s, u"numero"_s, false, false),
                  pin(u"meta"_s, u"Meta"_s, u"numero"_s, false, true)};
    d.params = paramsMedidor();
    // It only draws: no pin for other blocks, whatever its parameters.
    d.salidas = salidasFijas({});
    d.evaluar = evaluarMedidor;
    return d;
}

} // namespace

void agregarBloquesOverall(QList<DefBloque> &lista)
{
    lista.append(overallDefComparar());
    lista.append(overallDefOee());
    lista.append(overallDefMedidor());
}

} // namespace tablero
