#include "ModeloLienzo.h"

#include "FuentePostgres.h"
#include "catalogo.h"
#include "turnos.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The choices of a block parameter for its control. Everything but the fixed
// choices is read live through the data source over the model's connection,
// which confirms table and column names against the catalogue first: the
// parameters may come from a stored plan or from pasted text. A failed read
// only leaves its entries out; the document is never touched here.

namespace {

QVariantMap opcion(const QVariant &valor, const QString &texto)
{
    return {{u"valor"_s, valor}, {u"texto"_s, texto}};
}

// The columns a column list may show; pictures and documents are never chosen.
QList<ColumnaTabla> columnasElegibles(FuentePostgres &fuente, const QString &tabla)
{
    if (tabla.isEmpty())
        return {};
    QList<ColumnaTabla> elegibles;
    for (const ColumnaTabla &c : columnasDeTabla(fuente, tabla, nullptr)) {
        if (c.tipo != u"imagen"_s && c.tipo != u"json"_s)
            elegibles.append(c);
    }
    return elegibles;
}

QVariantList opcionesDeColumna(FuentePostgres &fuente, const QString &tabla, const QString &clase)
{
    QVariantList lista;
    if (clase == u"columna_opcional"_s)
        lista.append(opcion(QString(), u"(sin filtro)"_s));
    for (const ColumnaTabla &c : columnasElegibles(fuente, tabla)) {
        if (clase == u"columna_numerica"_s && c.tipo != u"entero"_s && c.tipo != u"flotante"_s)
            continue;
        if (clase == u"columna_tiempo"_s && c.tipo != u"fechahora"_s)
            continue;
        lista.append(opcion(c.nombre, c.nombre));
    }
    return lista;
}

QVariantList opcionesDeRenglon(FuentePostgres &fuente, const QString &tabla, QString columna)
{
    if (tabla.isEmpty())
        return {};
    if (columna.isEmpty()) {
        for (const ColumnaTabla &c : columnasDeTabla(fuente, tabla, nullptr)) {
            if (c.esLlave)
                columna = c.nombre;
        }
        if (columna.isEmpty())
            return {};
    }
    QVariantList lista;
    for (const Renglon &r : fuente.filas(tabla, columna, nullptr))
        lista.append(opcion(r.clave, r.texto));
    return lista;
}

} // namespace

QVariantList ModeloLienzo::opciones(const QString &id, const QString &param)
{
    const QJsonObject nodo = buscarNodo(id);
    const DefBloque *def = nodo.isEmpty() ? nullptr : buscarBloque(nodo.value(u"tipo"_s).toString());
    if (!def)
        return {};
    const auto p = std::find_if(def->params.cbegin(), def->params.cend(),
                                [&param](const ParamBloque &q) { return q.id == param; });
    if (p == def->params.cend())
        return {};
    if (p->clase == u"opcion"_s)
        return p->porDefecto.toList();

    if (!conectado(true))
        return {};
    const QJsonObject params = nodo.value(u"params"_s).toObject();
    const QString tabla = params.value(u"tabla"_s).toString();
    FuentePostgres fuente(m_nombreConexion);

    if (p->clase == u"tabla"_s) {
        QVariantList lista;
        for (const QString &nombre : tablasLegibles(fuente, nullptr))
            lista.append(opcion(nombre, nombre));
        return lista;
    }
    if (p->clase.startsWith(u"columna"_s))
        return opcionesDeColumna(fuente, tabla, p->clase);
    if (p->clase == u"periodo"_s) {
        QVariantList lista;
        for (const QString &clave : clavesPeriodo(fuente.turnos(nullptr)))
            lista.append(opcion(clave, nombrePeriodo(clave)));
        return lista;
    }
    if (p->clase == u"renglon"_s)
        return opcionesDeRenglon(fuente, tabla, params.value(u"columna"_s).toString());
    return {};
}
