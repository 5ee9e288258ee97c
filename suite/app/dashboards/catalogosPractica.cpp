/*
 * Reads the practice line's template and matches it against the list of available tables.
 * plantillaDeDocumento draws from a document the title, the column names and the place of each
 * table along the flow. catalogosDePractica uses those column names to find one table for each
 * catalogue, and estacionesDe takes its result to leave those tables out and put the rest in
 * order. The shorter forms of both use the built-in template, which is loaded once and kept.
 * Tables arrive as maps with the keys nombre, columnas, practica and estacion.
 */
#include "catalogosPractica.h"

#include "dashboards/TipoColumna.h"
#include "dashboards/asistenteVsm.h"
#include "dashboards/documentoJson.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// An output pin that carries a column is named with this prefix: "col:piezas" stands for the
// column "piezas".
const QString kPrefijoColumnaPlantilla = u"col:"_s;
const QString kPinFlujoPlantilla = u"flujo"_s;

QString textoParamPlantilla(const tablero::Nodo &nodo, const QString &clave)
{
    // A missing parameter, or one that is not a string, gives empty text.
    return nodo.params.value(clave).toString();
}

// The first cable, in document order, into that pin of that node.
const tablero::Cable *cableHaciaPin(const tablero::Documento &documento, const QString &nodo, const QString &pin)
{
    // The pointer returned leads into the document's own list and is valid only while that list is
    // unchanged.
    for (const tablero::Cable &c : documento.cables) {
        if (c.a == nodo && c.pinA == pin)
            return &c;
    }
    return nullptr;
}

// The columns each catalogue needs, in the order estados, maquinas, demanda.
QList<std::pair<QString, QStringList>> columnasDeCatalogos(const PlantillaLinea &plantilla)
{
    return {{u"estados"_s,
             {tablero::defectoProceso(u"colCodigo"_s), tablero::defectoProceso(u"colNombre"_s),
              tablero::defectoProceso(u"colClase"_s)}},
            {u"maquinas"_s, {tablero::defectoProceso(u"colEstacion"_s), plantilla.colInicial}},
            {u"demanda"_s,
             {plantilla.colDemanda, plantilla.colReposicion, plantilla.colMargen, plantilla.colContenedor}}};
}

bool tieneColumnasDeCatalogo(const QSet<QString> &columnas, const QStringList &requeridas)
{
    // An empty required name fails the test. If the template did not name a column, its catalogue
    // stays without a table instead of accepting one by the remaining columns.
    return std::all_of(requeridas.cbegin(), requeridas.cend(),
                       [&](const QString &c) { return !c.isEmpty() && columnas.contains(c); });
}

}  // namespace

const QString &rutaPlantillaLinea()
{
    static const QString ruta = u":/plantillas/linea-practica.json"_s;
    return ruta;
}

std::optional<tablero::Documento> documentoDeRecurso(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString error;
    // Text that is not JSON reaches leerDocumento as an empty object. The error text is dropped;
    // the caller learns only whether there is a document.
    return tablero::leerDocumento(QJsonDocument::fromJson(archivo.readAll()).object(), &error);
}

const PlantillaLinea &plantillaLinea()
{
    // Read on first use and kept for the whole run. If that read fails, the empty template is kept
    // as well.
    static const PlantillaLinea plantilla = leerPlantillaLinea(rutaPlantillaLinea());
    return plantilla;
}

PlantillaLinea leerPlantillaLinea(const QString &ruta)
{
    const std::optional<tablero::Documento> documento = documentoDeRecurso(ruta);
    if (!documento)
        return {};
    return plantillaDeDocumento(*documento);
}

PlantillaLinea plantillaDeDocumento(const tablero::Documento &documento)
{
    PlantillaLinea p;
    // Pairs each kanban input pin with the field its column name goes to, so one loop below fills
    // all four.
    const std::pair<QString, QString *> pinesKanban[] = {{u"demanda"_s, &p.colDemanda},
                                                         {u"reposicion"_s, &p.colReposicion},
                                                         {u"margen"_s, &p.colMargen},
                                                         {u"contenedor"_s, &p.colContenedor}};
    for (const tablero::Nodo &n : documento.nodos) {
        // The first frame with a title gives the line its name, and the first inventory with a
        // column gives colInicial.
        if (n.tipo == u"marco" && p.titulo.isEmpty()) {
            p.titulo = n.titulo;
        } else if (n.tipo == u"inventario" && p.colInicial.isEmpty()) {
            p.colInicial = textoParamPlantilla(n, u"columnaInicial"_s);
        } else if (n.tipo == u"kanban") {
            // There is no such guard here: with several kanban blocks, a later one replaces the
            // fields for which it has a column wire.
            for (const auto &[pin, campo] : pinesKanban) {
                const tablero::Cable *c = cableHaciaPin(documento, n.id, pin);
                if (c && c->pinDe.startsWith(kPrefijoColumnaPlantilla))
                    *campo = c->pinDe.mid(kPrefijoColumnaPlantilla.size());
            }
        }
    }

    // Holds one successor per block, so of two flow wires leaving the same block the later one in
    // the document counts.
    QHash<QString, QString> sucesor;
    QSet<QString> conPredecesor;
    for (const tablero::Cable &c : documento.cables) {
        if (c.pinDe == kPinFlujoPlantilla && c.pinA == kPinFlujoPlantilla) {
            sucesor.insert(c.de, c.a);
            conPredecesor.insert(c.a);
        }
    }
    QString actual;
    // The line starts at the first process no flow wire leads into. If every process has one,
    // actual stays empty and no table gets a place.
    for (const tablero::Nodo &n : documento.nodos) {
        if (n.tipo == u"proceso" && !conPredecesor.contains(n.id)) {
            actual = n.id;
            break;
        }
    }
    // A flow that loops back ends where it would begin again.
    QSet<QString> vistos;
    int orden = 0;
    while (!actual.isEmpty() && !vistos.contains(actual)) {
        vistos.insert(actual);
        const tablero::Nodo *n = documento.nodo(actual);
        // Other blocks on the flow are passed through without taking a number: process, inventory,
        // process counts as 1 and 2.
        if (n && n->tipo == u"proceso") {
            // Counted before the table is looked for, so a process without one leaves a gap. If
            // the second of three has none, the tables get 1 and 3.
            ++orden;
            const tablero::Cable *datos = cableHaciaPin(documento, actual, u"datos"_s);
            const tablero::Nodo *tabla = datos ? documento.nodo(datos->de) : nullptr;
            if (tabla) {
                const QString nombre = textoParamPlantilla(*tabla, u"tabla"_s);
                // A table that feeds two processes keeps the place and title of the later one.
                p.ordenTabla.insert(nombre, orden);
                p.tituloTabla.insert(nombre, tabla->titulo);
            }
        }
        // The last block has no successor, and the empty string that value() then gives ends the
        // loop.
        actual = sucesor.value(actual);
    }
    return p;
}

QVariantMap catalogosDePractica(const QVariantList &tablas)
{
    return catalogosDePractica(tablas, plantillaLinea());
}

QVariantMap catalogosDePractica(const QVariantList &tablas, const PlantillaLinea &plantilla)
{
    const QList<std::pair<QString, QStringList>> requeridas = columnasDeCatalogos(plantilla);
    QVariantMap catalogos;
    // Every key is present from the start, so a catalogue without a table reads as empty text.
    for (const auto &[clave, columnas] : requeridas)
        catalogos.insert(clave, QString());
    for (const QVariant &v : tablas) {
        const QVariantMap tabla = v.toMap();
        const QString nombre = tabla.value(u"nombre"_s).toString();
        // A table of one station is that station's data, whatever it holds.
        if (nombre.isEmpty() || !tabla.value(u"practica"_s).toBool()
            || !tabla.value(u"estacion"_s).toString().isEmpty())
            continue;
        QSet<QString> nombres;
        for (const tablero::Columna &c : columnasDeMapa(tabla))
            nombres.insert(c.nombre);
        // The first matching table in the list wins each catalogue. One table may serve several if
        // it has all their columns.
        for (const auto &[clave, columnas] : requeridas) {
            if (catalogos.value(clave).toString().isEmpty() && tieneColumnasDeCatalogo(nombres, columnas))
                catalogos.insert(clave, nombre);
        }
    }
    return catalogos;
}

QVariantList estacionesDe(const QVariantList &tablas, const QVariantMap &catalogos)
{
    return estacionesDe(tablas, catalogos, plantillaLinea());
}

QVariantList estacionesDe(const QVariantList &tablas, const QVariantMap &catalogos, const PlantillaLinea &plantilla)
{
    QSet<QString> deCatalogo;
    for (const QVariant &v : catalogos) {
        if (!v.toString().isEmpty())
            deCatalogo.insert(v.toString());
    }
    // Kept as maps until after the sort, because the comparison takes maps.
    QList<QVariantMap> entradas;
    for (const QVariant &v : tablas) {
        const QVariantMap tabla = v.toMap();
        const QString nombre = tabla.value(u"nombre"_s).toString();
        if (nombre.isEmpty() || deCatalogo.contains(nombre))
            continue;
        const QString estacion = tabla.value(u"estacion"_s).toString();
        const bool practica = tabla.value(u"practica"_s).toBool();
        // The title comes from the template for practice tables, then from the station, then from
        // the table's name. A table "t_corte" of station "corte" that is not practice is titled
        // "corte".
        QString titulo = practica ? plantilla.tituloTabla.value(nombre) : QString();
        if (titulo.isEmpty())
            titulo = estacion.isEmpty() ? nombre : estacion;
        // -1 means the template gives the table no place; places themselves start at 1.
        const int orden = practica ? plantilla.ordenTabla.value(nombre, -1) : -1;
        const QList<tablero::Columna> columnas = columnasDeMapa(tabla);
        const QVariantMap propuestas{{u"colBuenas"_s, tablero::columnaSugerida(columnas, u"colBuenas"_s)},
                                     {u"colMalas"_s, tablero::columnaSugerida(columnas, u"colMalas"_s)},
                                     {u"colEstado"_s, tablero::columnaSugerida(columnas, u"colEstado"_s)}};
        entradas.append({{u"estacion"_s, estacion},
                         {u"tabla"_s, nombre},
                         {u"practica"_s, practica},
                         {u"columnas"_s, tabla.value(u"columnas"_s)},
                         {u"titulo"_s, titulo},
                         {u"orden"_s, orden},
                         {u"propuestas"_s, propuestas}});
    }
    // Stable, so two tables that compare equal, such as two of the same station without a place,
    // keep the order of the list.
    std::stable_sort(entradas.begin(), entradas.end(), antesEnEstaciones);
    QVariantList lista;
    lista.reserve(entradas.size());
    for (const QVariantMap &e : std::as_const(entradas))
        lista.append(e);
    return lista;
}

// Tables with a station come before those without, which are sorted by table name. Among stations,
// those with a place come first in ascending order, and the station's name settles ties and the
// rest. For example, corte with 2, pintura with 1, empaque with -1 and a table without a station
// end as pintura, corte, empaque, table. It must remain a strict ordering, as std::stable_sort
// requires.
bool antesEnEstaciones(const QVariantMap &a, const QVariantMap &b)
{
    const QString estacionA = a.value(u"estacion"_s).toString();
    const QString estacionB = b.value(u"estacion"_s).toString();
    if (estacionA.isEmpty() != estacionB.isEmpty())
        return !estacionA.isEmpty();
    if (estacionA.isEmpty())
        return a.value(u"tabla"_s).toString() < b.value(u"tabla"_s).toString();
    const int ordenA = a.value(u"orden"_s, -1).toInt();
    const int ordenB = b.value(u"orden"_s, -1).toInt();
    if ((ordenA >= 0) != (ordenB >= 0))
        return ordenA >= 0;
    if (ordenA >= 0 && ordenA != ordenB)
        return ordenA < ordenB;
    return estacionA < estacionB;
}

QList<tablero::Columna> columnasDeMapa(const QVariantMap &tabla)
{
    const QVariant columnas = tabla.value(u"columnas"_s);
    // Anything other than a list, including a missing key, counts as no columns.
    if (columnas.metaType().id() != QMetaType::QVariantList)
        return {};
    QList<tablero::Columna> lista;
    // A column whose type name is not recognised is kept and treated as text.
    for (const QVariant &v : columnas.toList()) {
        const QVariantMap c = v.toMap();
        lista.append({c.value(u"nombre"_s).toString(),
                      tablero::tipoDeNombre(c.value(u"tipo"_s).toString()).value_or(tablero::TipoColumna::texto)});
    }
    return lista;
}

QVariantMap tablaDeLista(const QVariantList &tablas, const QString &nombre)
{
    // Returns the first table with that name, or an empty map if there is none.
    for (const QVariant &v : tablas) {
        const QVariantMap tabla = v.toMap();
        if (tabla.value(u"nombre"_s).toString() == nombre)
            return tabla;
    }
    return {};
}
