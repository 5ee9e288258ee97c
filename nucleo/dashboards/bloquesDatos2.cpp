/*
 * Defines three blocks that pass a table on, either filtered or with more columns, and adds them
 * to the list in a fixed order. Each definition pairs an evaluator with a salidas function that
 * works out the pins from the schema and, where columns are added, from the parameters, so the
 * pins can be listed without evaluating the block.
 */
#include "buscar.h"
#include "calcular.h"
#include "familias.h"
#include "filtrar.h"
#include "piezasBloque.h"
#include "valores.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

// The data blocks that take one table and give one: filter, calculated
// column and catalogue look-up.
namespace tablero {

namespace {

DefBloque defFiltrar()
{
    DefBloque d = tipoDe(u"filtrar"_s, u"Filtrar"_s, u"Datos"_s, false, 240, 0);
    d.entradas = {pinTabla(), pin(u"seleccion"_s, u"Selección"_s, u"filtro"_s, false, true)};
    ParamDef condiciones = parametro(u"condiciones"_s, u"Condiciones"_s, u"condiciones"_s, QVariantList());
    condiciones.opciones = comparaciones();
    d.params.append(condiciones);
    // Filtering adds no column, so the list of extra names is empty and the parameters are not
    // needed.
    d.salidas = [](const QJsonObject &, const QJsonArray &esquema) { return salidasDeTabla(esquema, {}); };
    d.evaluar = evaluarFiltrar;
    return d;
}

DefBloque defCalcular()
{
    DefBloque d = tipoDe(u"calcular"_s, u"Columna calculada"_s, u"Cálculos"_s, false, 240, 0);
    d.entradas = {pinTabla()};
    d.params.append(parametro(u"nombre"_s, u"Nombre"_s, u"texto"_s, u"resultado"_s));
    // A and B are text parameters, not column ones, because each accepts a column name or a
    // number.
    d.params.append(parametro(u"a"_s, u"A (columna o número)"_s, u"texto"_s, u""_s));
    d.params.append(parametro(u"b"_s, u"B (columna o número)"_s, u"texto"_s, u""_s));
    ParamDef op = parametro(u"op"_s, u"Operación"_s, u"opcion"_s, u"+"_s);
    op.opciones = operaciones();
    op.textos = textosOperaciones();
    d.params.append(op);
    // The extra pin takes its name from the parameters through nombreResultado, so renaming the
    // result also changes the pin that other blocks are wired to.
    d.salidas = [](const QJsonObject &params, const QJsonArray &esquema) {
        return salidasDeTabla(esquema, {nombreResultado(params)});
    };
    d.evaluar = evaluarCalcular;
    return d;
}

DefBloque defBuscar()
{
    DefBloque d = tipoDe(u"buscar"_s, u"Buscar en catálogo"_s, u"Datos"_s, false, 240, 0);
    d.entradas = {pinTabla(), pin(u"catalogo"_s, u"Catálogo"_s, u"tabla"_s, false, false)};
    d.params.append(parametro(u"llave"_s, u"Llave de la tabla"_s, u"texto"_s, u""_s));
    d.params.append(parametro(u"llaveCatalogo"_s, u"Llave del catálogo"_s, u"texto"_s, u""_s));
    d.params.append(parametro(u"columnas"_s, u"Columnas que se traen"_s, u"columnas"_s, QVariantList()));
    // One extra pin for each catalogue column chosen in "columnas"; with none chosen only the
    // schema's own remain.
    d.salidas = [](const QJsonObject &params, const QJsonArray &esquema) {
        return salidasDeTabla(esquema, listaDeTextos(params.value(u"columnas"_s)));
    };
    d.evaluar = evaluarBuscar;
    return d;
}

} // namespace

void agregarBloquesDatos2(QList<DefBloque> &lista)
{
    lista.append(defFiltrar());
    lista.append(defCalcular());
    lista.append(defBuscar());
}

} // namespace tablero
