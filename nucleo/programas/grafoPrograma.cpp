/*
 * Reads stored plan graphs and judges new cables. leerPrograma builds the node list, the index
 * from id to position and the cable list that the rest of the program works on, leaving out
 * entries it cannot place. revisarCable reads the graph afresh on each call and tests one proposed
 * cable against it, without changing anything.
 */
#include "grafoPrograma.h"

#include "catalogo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Missing or mistyped fields become empty values. A node of unknown kind is kept with a null def,
// so users of Programa must test it.
Nodo leerNodo(const QJsonObject &o)
{
    Nodo n;
    n.id = o.value(u"id"_s).toString();
    n.tipo = o.value(u"tipo"_s).toString();
    n.params = o.value(u"params"_s).toObject().toVariantMap();
    n.def = buscarBloque(n.tipo);
    return n;
}

Cable leerCable(const QJsonObject &o)
{
    return {o.value(u"desde"_s).toString(), o.value(u"salida"_s).toString(), o.value(u"hacia"_s).toString(),
            o.value(u"entrada"_s).toString()};
}

bool entradaOcupada(const Programa &p, const QString &hacia, const QString &entrada)
{
    return std::any_of(p.cables.cbegin(), p.cables.cend(),
                       [&](const Cable &c) { return c.hacia == hacia && c.entrada == entrada; });
}

QString revisarTipos(const Nodo &origen, const PinBloque &salida, const Nodo &destino, const PinBloque &entrada)
{
    const QString deSalida = resolverTipoPin(salida.tipo, origen.params);
    const QString deEntrada = resolverTipoPin(entrada.tipo, destino.params);
    if (tiposCompatibles(deSalida, deEntrada))
        return {};
    return u"Esa salida no se puede conectar a esa entrada (%1 → %2)"_s.arg(etiquetaTipoPin(deSalida),
                                                                             etiquetaTipoPin(deEntrada));
}

} // namespace

QJsonObject grafoVacio()
{
    return {{u"formato"_s, 1}, {u"nodos"_s, QJsonArray()}, {u"cables"_s, QJsonArray()}};
}

QString jsonCompacto(const QJsonObject &objeto)
{
    return QString::fromUtf8(QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}

// Nodes come first because cables are checked against their ids. The index holds each node's
// position in the list, so nodes must not be reordered or removed afterwards.
Programa leerPrograma(const QJsonObject &grafo)
{
    Programa p;
    for (const QJsonValue &v : grafo.value(u"nodos"_s).toArray()) {
        Nodo n = leerNodo(v.toObject());
        // When an id is repeated, the first node wins.
        if (n.id.isEmpty() || p.indice.contains(n.id))
            continue;
        p.indice.insert(n.id, p.nodos.size());
        p.nodos.append(n);
    }
    for (const QJsonValue &v : grafo.value(u"cables"_s).toArray()) {
        const Cable c = leerCable(v.toObject());
        // Only the ends are checked. Pins, types and circles are not, so a stored cable may still
        // break the rules of revisarCable.
        if (p.indice.contains(c.desde) && p.indice.contains(c.hacia))
            p.cables.append(c);
    }
    return p;
}

// The checks run from the most basic up, as the later ones use the nodes, definitions and pins
// found by the earlier ones.
QString revisarCable(const QJsonObject &grafo, const QString &desde, const QString &salida, const QString &hacia,
                     const QString &entrada)
{
    const Programa p = leerPrograma(grafo);
    if (!p.indice.contains(desde) || !p.indice.contains(hacia))
        return u"Ese bloque ya no existe"_s;
    if (desde == hacia)
        return u"Un bloque no se conecta consigo mismo"_s;
    const Nodo &origen = p.nodos.at(p.indice.value(desde));
    const Nodo &destino = p.nodos.at(p.indice.value(hacia));
    if (!origen.def || !destino.def)
        return u"Bloque desconocido"_s;
    const PinBloque *pinSalida = buscarPin(origen.def->salidas, salida);
    const PinBloque *pinEntrada = buscarPin(destino.def->entradas, entrada);
    if (!pinSalida || !pinEntrada)
        return u"Esa salida o esa entrada no existe"_s;
    // The new cable closes a circle when its target already leads back to its source: with A → B →
    // C in place, C → A is refused.
    if (p.alcanza(hacia, desde))
        return u"Ese cable haría un círculo"_s;
    if (!pinEntrada->varias && entradaOcupada(p, hacia, entrada))
        return u"Esa entrada ya tiene un cable"_s;
    return revisarTipos(origen, *pinSalida, destino, *pinEntrada);
}
