/*
 * Turns the wizard's loose map of choices into typed options for building the map. Each chosen
 * station is looked up in the table list and its columns are checked there; the first problem ends
 * the call with a message. Catalogue names and the template's column names are added only after
 * every station has passed, since a single table from outside the practice set rules them out.
 */
#include "opcionesAsistenteVsm.h"

#include "dashboards/asistenteVsm.h"
#include "dashboards/piezasBloque.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool tieneColumnaAsistente(const QList<tablero::Columna> &columnas, const QString &nombre)
{
    return std::any_of(columnas.cbegin(), columnas.cend(),
                       [&nombre](const tablero::Columna &c) { return c.nombre == nombre; });
}

// Lets each check refuse in one return statement. `error` may be null, and a successful call never
// clears it, so callers must go by the optional and not by the text.
std::optional<tablero::OpcionesVsm> rechazoAsistente(QString *error, const QString &texto)
{
    if (error)
        *error = texto;
    return std::nullopt;
}

}  // namespace

std::optional<tablero::OpcionesVsm> opcionesAsistenteVsm(const QString &nombre, const QVariantMap &opciones,
                                                         const QVariantList &tablas, const QVariantMap &catalogos,
                                                         const PlantillaLinea &plantilla, QString *error)
{
    const QVariantList estaciones = opciones.value(u"estaciones"_s).toList();
    if (estaciones.isEmpty())
        return rechazoAsistente(error, u"Elige al menos una estación."_s);

    tablero::OpcionesVsm o;
    o.nombre = nombre;
    o.clasico = opciones.value(u"clasico"_s, true).toBool();
    bool todasDePractica = true;
    for (const QVariant &v : estaciones) {
        const QVariantMap elegida = v.toMap();
        const QString tabla = elegida.value(u"tabla"_s).toString();
        const QVariantMap item = tablaDeLista(tablas, tabla);
        if (item.isEmpty())
            return rechazoAsistente(error, u"Ya no existe la tabla %1."_s.arg(tabla));
        const QList<tablero::Columna> columnas = columnasDeMapa(item);

        tablero::EstacionVsm e;
        e.tabla = tabla;
        e.titulo = elegida.value(u"titulo"_s).toString().trimmed();
        // Set before the column checks because the message about good pieces names the station by
        // this title.
        if (e.titulo.isEmpty())
            e.titulo = tabla;
        e.colBuenas = elegida.value(u"colBuenas"_s).toString();
        e.colMalas = elegida.value(u"colMalas"_s).toString();
        e.colEstado = elegida.value(u"colEstado"_s).toString();
        if (e.colBuenas.isEmpty())
            return rechazoAsistente(error, u"Elige la columna de piezas buenas de %1."_s.arg(e.titulo));
        // Bad pieces and state are optional: an empty name passes, but a name given must exist in
        // the table.
        for (const QString &columna : {e.colBuenas, e.colMalas, e.colEstado}) {
            if (!columna.isEmpty() && !tieneColumnaAsistente(columnas, columna))
                return rechazoAsistente(error, tablero::textoSinColumna(columna));
        }
        // These two aren't chosen in the wizard; they are proposed from the table's columns.
        e.colTs = tablero::columnaSugerida(columnas, u"colTs"_s);
        e.colEstacion = tablero::columnaSugerida(columnas, u"colEstacion"_s);
        o.estaciones.append(e);
        o.columnas.insert(tabla, columnas);
        todasDePractica = todasDePractica && item.value(u"practica"_s).toBool();
    }

    // Without an explicit choice the catalogues stay out.
    if (opciones.value(u"catalogos"_s, false).toBool() && todasDePractica) {
        o.catalogoEstados = catalogos.value(u"estados"_s).toString();
        o.catalogoMaquinas = catalogos.value(u"maquinas"_s).toString();
        o.catalogoDemanda = catalogos.value(u"demanda"_s).toString();
        o.colDemanda = plantilla.colDemanda;
        o.colReposicion = plantilla.colReposicion;
        o.colMargen = plantilla.colMargen;
        o.colContenedor = plantilla.colContenedor;
        o.colInicial = plantilla.colInicial;
        for (const QString &catalogo : {o.catalogoEstados, o.catalogoMaquinas, o.catalogoDemanda}) {
            // A catalogue that wasn't found has the name "" and must not become a key among the
            // columns.
            if (!catalogo.isEmpty())
                o.columnas.insert(catalogo, columnasDeMapa(tablaDeLista(tablas, catalogo)));
        }
    }
    return o;
}
