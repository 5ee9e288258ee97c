/*
 * Converts dashboard documents to JSON and back. Reading goes from bytes to a JSON object and
 * checks the format before any node or cable is built; a failure gives nullopt and, if the caller
 * passed a pointer, a message. Past that check reading is lenient: missing or mistyped fields take
 * Qt's empty values. Readers and writers share the same keys, so a key must change on both sides.
 */
#include "documentoJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

QString textoNoSeLee()
{
    return u"Este dashboard no se puede leer."_s;
}

QString textoMasNuevo()
{
    return u"Este dashboard se hizo con una versión más nueva de Ulmavera."_s;
}

// Empty when the format is one this version reads.
QString revisarFormato(const QJsonObject &json)
{
    // A document without the field is accepted, and the Documento then keeps its own initial
    // `formato`.
    const auto it = json.constFind(u"formato"_s);
    if (it == json.constEnd())
        return {};
    if (!it->isDouble())
        return textoNoSeLee();
    const double formato = it->toDouble();
    // Written as a comparison that NaN fails too.
    if (!(formato >= 1) || std::trunc(formato) != formato)
        return textoNoSeLee();
    // Only whole numbers above 1 stop here: 2 is reported as newer, while 0 and 1.5 were already
    // refused as unreadable.
    if (formato > 1)
        return textoMasNuevo();
    return {};
}

Nodo leerNodo(const QJsonObject &o)
{
    Nodo n;
    n.id = o.value(u"id"_s).toString();
    n.tipo = o.value(u"tipo"_s).toString();
    n.titulo = o.value(u"titulo"_s).toString();
    n.x = o.value(u"x"_s).toDouble();
    n.y = o.value(u"y"_s).toDouble();
    n.w = o.value(u"w"_s).toDouble();
    n.h = o.value(u"h"_s).toDouble();
    n.params = o.value(u"params"_s).toObject();
    n.esquema = o.value(u"esquema"_s).toArray();
    return n;
}

Cable leerCable(const QJsonObject &o)
{
    // Filled by position, so the order must match the fields of Cable.
    return {o.value(u"de"_s).toString(), o.value(u"pinDe"_s).toString(), o.value(u"a"_s).toString(),
            o.value(u"pinA"_s).toString()};
}

QJsonObject escribirNodo(const Nodo &n)
{
    return {{u"id"_s, n.id},         {u"tipo"_s, n.tipo}, {u"titulo"_s, n.titulo}, {u"x"_s, n.x},
            {u"y"_s, n.y},           {u"w"_s, n.w},       {u"h"_s, n.h},           {u"params"_s, n.params},
            {u"esquema"_s, n.esquema}};
}

QJsonObject escribirCable(const Cable &c)
{
    return {{u"de"_s, c.de}, {u"pinDe"_s, c.pinDe}, {u"a"_s, c.a}, {u"pinA"_s, c.pinA}};
}

} // namespace

std::optional<Documento> leerDocumento(const QJsonObject &json, QString *error)
{
    const QString problema = revisarFormato(json);
    if (!problema.isEmpty()) {
        if (error)
            *error = problema;
        return std::nullopt;
    }
    Documento d;
    // An entry that is not an object still adds a node, with blank fields; a "nodos" that is not
    // an array adds none.
    for (const QJsonValue &v : json.value(u"nodos"_s).toArray())
        d.nodos.append(leerNodo(v.toObject()));
    for (const QJsonValue &v : json.value(u"cables"_s).toArray())
        d.cables.append(leerCable(v.toObject()));
    return d;
}

std::optional<Documento> leerDocumentoDeTexto(const QByteArray &texto, QString *error)
{
    QJsonParseError fallo;
    const QJsonDocument json = QJsonDocument::fromJson(texto, &fallo);
    // Valid JSON may also have an array at the top, which parses without error, so the object
    // check is needed too.
    if (fallo.error != QJsonParseError::NoError || !json.isObject()) {
        if (error)
            *error = textoNoSeLee();
        return std::nullopt;
    }
    return leerDocumento(json.object(), error);
}

QJsonObject escribirDocumento(const Documento &documento)
{
    QJsonArray nodos;
    for (const Nodo &n : documento.nodos)
        nodos.append(escribirNodo(n));
    QJsonArray cables;
    for (const Cable &c : documento.cables)
        cables.append(escribirCable(c));
    return {{u"formato"_s, documento.formato}, {u"nodos"_s, nodos}, {u"cables"_s, cables}};
}

} // namespace tablero
