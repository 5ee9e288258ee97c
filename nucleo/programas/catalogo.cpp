/*
 * Joins the block families into one list, looks blocks and pins up by id, and decides which pins
 * can be connected. Pin types are plain text, and a row type carries its table after "renglon:".
 * resolverTipoPin fills in the table a node chose, and tiposCompatibles compares the resolved
 * texts.
 */
#include "catalogo.h"

#include "familiasBloques.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView prefijoRenglon = u"renglon:";

QList<DefBloque> construirCatalogo()
{
    QList<DefBloque> catalogo;
    agregarBloquesOperaciones(catalogo);
    agregarBloquesDatosTabla(catalogo);
    agregarBloquesAsignacion(catalogo);
    agregarBloquesMostrar(catalogo);
    agregarBloquesSimulacion(catalogo);
    agregarBloquesVer(catalogo);
    agregarBloquesEstadisticas(catalogo);
    return catalogo;
}

} // namespace

const QList<DefBloque> &catalogoBloques()
{
    // Static initialisation makes concurrent first callers wait for one build.
    static const QList<DefBloque> catalogo = construirCatalogo();
    return catalogo;
}

// The pointer leads into the static catalogue, so callers do not own it. An unknown type gives
// null, and if two blocks shared a type the one appended first would win.
const DefBloque *buscarBloque(const QString &tipo)
{
    if (tipo.isEmpty())
        return nullptr;
    for (const DefBloque &def : catalogoBloques()) {
        if (def.tipo == tipo)
            return &def;
    }
    return nullptr;
}

QStringList categoriasBloques()
{
    return {u"Datos"_s,  u"Tiempo"_s, u"Operaciones"_s,  u"Lógica"_s, u"Personas y estaciones"_s,
            u"Simulación"_s, u"Ver"_s, u"Estadísticas"_s, u"Mostrar"_s};
}

QString resolverTipoPin(const QString &tipo, const QVariantMap &params)
{
    if (tipo != u"renglon:$tabla"_s)
        return tipo;
    const QString tabla = params.value(u"tabla"_s).toString();
    // Table "scada.orden" gives "renglon:scada.orden"; with no table the result is "renglon:?",
    // which tiposCompatibles refuses as an output.
    return prefijoRenglon.toString() + (tabla.isEmpty() ? u"?"_s : tabla);
}

bool tiposCompatibles(const QString &salida, const QString &entrada)
{
    // A row of a table not chosen yet has nothing to match against.
    if (salida.endsWith(u":?"_s))
        return false;
    if (salida == entrada)
        return true;
    // The rule is one-way: a row can feed a number or text input, but neither can feed a row
    // input. Rows of different tables do not match.
    const bool esRenglon = salida.startsWith(prefijoRenglon);
    if (entrada == u"valor"_s)
        return salida == u"numero"_s || salida == u"texto"_s || esRenglon;
    return esRenglon && (entrada == u"numero"_s || entrada == u"texto"_s);
}

QString etiquetaTipoPin(const QString &tipo)
{
    if (tipo == u"numero"_s)
        return u"número"_s;
    if (tipo == u"sino"_s)
        return u"sí/no"_s;
    if (tipo == u"asignacion"_s)
        return u"asignación"_s;
    if (tipo.startsWith(prefijoRenglon))
        return u"renglón de "_s + tipo.mid(prefijoRenglon.size());
    return tipo;
}

// The pointer leads into the caller's list and is valid only while that list lives unchanged.
const PinBloque *buscarPin(const QList<PinBloque> &pines, const QString &id)
{
    for (const PinBloque &pin : pines) {
        if (pin.id == id)
            return &pin;
    }
    return nullptr;
}
