#include "familiasBloques.h"

using namespace Qt::StringLiterals;

// Rows and totals of the company tables. The evaluators come with the data
// source; until then these entries give the palette and the cable rules.

namespace {

ParamBloque tabla()
{
    return {u"tabla"_s, u"Tabla"_s, u"tabla"_s, QString(), QVariant()};
}

DefBloque bloqueDatos(const QString &tipo, const QString &nombre, const PinBloque &salida)
{
    DefBloque def;
    def.tipo = tipo;
    def.nombre = nombre;
    def.categoria = u"Datos"_s;
    def.salidas = {salida};
    return def;
}

DefBloque elegirTabla()
{
    DefBloque def = bloqueDatos(u"elegir_tabla"_s, u"Elegir de tabla"_s, {u"valor"_s, u"Valor"_s, u"renglon:$tabla"_s, false});
    def.params = {tabla(),
                  {u"columna"_s, u"Mostrar"_s, u"columna"_s, u"tabla"_s, QVariant()},
                  {u"llave"_s, u"Renglón"_s, u"renglon"_s, u"columna"_s, QVariant()}};
    return def;
}

DefBloque aleatorioColumna()
{
    DefBloque def =
        bloqueDatos(u"aleatorio_columna"_s, u"Aleatorio de columna"_s, {u"valor"_s, u"Valor"_s, u"renglon:$tabla"_s, false});
    // Draws go before the fixed picks that are ready at the same time.
    def.prioridad = 1;
    def.params = {tabla(),
                  {u"columna"_s, u"Columna"_s, u"columna"_s, u"tabla"_s, QVariant()},
                  {u"filtroTurno"_s, u"Solo del turno actual"_s, u"columna_opcional"_s, u"tabla"_s, QVariant()}};
    return def;
}

DefBloque totalColumna()
{
    DefBloque def = bloqueDatos(u"total_columna"_s, u"Total de columna"_s, {u"valor"_s, u"Total"_s, u"numero"_s, false});
    def.params = {tabla(),
                  {u"columna"_s, u"Columna"_s, u"columna_numerica"_s, u"tabla"_s, QVariant()},
                  {u"columnaTiempo"_s, u"Tiempo"_s, u"columna_tiempo"_s, u"tabla"_s, QVariant()},
                  {u"periodo"_s, u"Periodo"_s, u"periodo"_s, QString(), u"turno_actual"_s}};
    return def;
}

} // namespace

void agregarBloquesDatosTabla(QList<DefBloque> &catalogo)
{
    catalogo.append(elegirTabla());
    catalogo.append(aleatorioColumna());
    catalogo.append(totalColumna());
}
