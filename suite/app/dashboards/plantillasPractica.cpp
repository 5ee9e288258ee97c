/*
 * Turns the dashboard resources into templates and tells which of them can be offered. Each path
 * and explanation from rutasPlantillas goes through leerPlantillaPractica, which takes the name
 * and the tables out of the parsed document, and plantillasCargadas keeps the result for later
 * calls. listaPlantillasPractica then weighs those tables against the readable ones, and
 * plantillaDisponible answers from the list that it built.
 */
#include "plantillasPractica.h"

#include "catalogosPractica.h"
#include "dashboards/documentoJson.h"

#include <QSet>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

const QList<std::pair<QString, QString>> &rutasPlantillas()
{
    static const QList<std::pair<QString, QString>> rutas{
        {rutaPlantillaLinea(), u"La línea de práctica ya armada, con datos que cambian solos."_s},
        {u":/plantillas/overall-practica.json"_s,
         u"El OEE de la línea de práctica: disponibilidad, rendimiento y calidad, por estación."_s}};
    return rutas;
}

std::optional<PlantillaPractica> leerPlantillaPractica(const QString &ruta, const QString &explicacion)
{
    const std::optional<tablero::Documento> documento = documentoDeRecurso(ruta);
    if (!documento)
        return std::nullopt;
    PlantillaPractica p;
    p.explicacion = explicacion;
    for (const tablero::Nodo &n : documento->nodos) {
        // The first frame with a title names the template; an untitled one is passed over and the
        // search goes on.
        if (n.tipo == u"marco" && p.nombre.isEmpty())
            p.nombre = n.titulo;
        if (n.tipo != u"tabla")
            continue;
        const QString tabla = n.params.value(u"tabla"_s).toString();
        // Two blocks on one table leave a single entry, and a block without a table name adds
        // none, since each entry must be readable later.
        if (!tabla.isEmpty() && !p.tablas.contains(tabla))
            p.tablas.append(tabla);
    }
    if (p.nombre.isEmpty())
        return std::nullopt;
    p.documento = tablero::escribirDocumento(*documento);
    return p;
}

QList<PlantillaPractica> leerPlantillasPractica()
{
    QList<PlantillaPractica> lista;
    for (const auto &[ruta, explicacion] : rutasPlantillas()) {
        if (std::optional<PlantillaPractica> p = leerPlantillaPractica(ruta, explicacion))
            lista.append(std::move(*p));
    }
    return lista;
}

const QList<PlantillaPractica> &plantillasCargadas()
{
    // The static outlives every caller, so the returned reference stays good.
    static const QList<PlantillaPractica> plantillas = leerPlantillasPractica();
    return plantillas;
}

QVariantList listaPlantillasPractica(const QList<PlantillaPractica> &plantillas, const QVariantList &tablas)
{
    QSet<QString> legibles;
    for (const QVariant &v : tablas)
        legibles.insert(v.toMap().value(u"nombre"_s).toString());
    QVariantList lista;
    // With tables a and b and only a readable, the template is still listed, with disponible
    // false. The empty list is tested apart because all_of is true for it.
    for (const PlantillaPractica &p : plantillas) {
        // A template that reads no table has nothing to show.
        const bool disponible = !p.tablas.isEmpty()
                                && std::all_of(p.tablas.cbegin(), p.tablas.cend(),
                                               [&legibles](const QString &t) { return legibles.contains(t); });
        lista.append(QVariantMap{{u"nombre"_s, p.nombre},
                                 {u"explicacion"_s, p.explicacion},
                                 {u"disponible"_s, disponible}});
    }
    return lista;
}

bool plantillaDisponible(const QVariantList &plantillas, const QString &nombre)
{
    // An unknown name gives false, just like a template that is listed but unavailable.
    return std::any_of(plantillas.cbegin(), plantillas.cend(), [&nombre](const QVariant &v) {
        const QVariantMap p = v.toMap();
        return p.value(u"nombre"_s).toString() == nombre && p.value(u"disponible"_s).toBool();
    });
}
