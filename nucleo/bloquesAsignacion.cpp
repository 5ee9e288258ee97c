/*
 * Describes three block kinds as data and appends them to the catalogue. Each function fills a
 * fresh DefBloque, and the type strings on the pins are what tie one kind to another: the
 * assignment block gives out the type that the TV block takes in.
 */
#include "familiasBloques.h"

#include <QVariantList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

// Assignments, the TV block and the request policy. The evaluators come with
// the program evaluation; until then these entries give the palette and the
// cable rules.

namespace {

QVariantMap opcion(const QString &valor, const QString &texto)
{
    return {{u"valor"_s, valor}, {u"texto"_s, texto}};
}

DefBloque asignacion()
{
    DefBloque def;
    def.tipo = u"asignacion"_s;
    def.nombre = u"Asignación"_s;
    def.categoria = u"Personas y estaciones"_s;
    // The part after `renglon:` names a different table for each input, so the three pin types
    // differ.
    def.entradas = {{u"estacion"_s, u"Estación"_s, u"renglon:scada.estacion"_s, false},
                    {u"operador"_s, u"Operador"_s, u"renglon:scada.trabajador"_s, false},
                    {u"orden"_s, u"Orden"_s, u"renglon:scada.orden"_s, false}};
    // Must stay the same string as the input type in tvShopFloor().
    def.salidas = {{u"valor"_s, u"Asignación"_s, u"asignacion"_s, false}};
    return def;
}

DefBloque tvShopFloor()
{
    DefBloque def;
    def.tipo = u"tv_shop_floor"_s;
    def.nombre = u"Tablero del shop floor"_s;
    def.categoria = u"Mostrar"_s;
    def.esTv = true;
    def.entradas = {{u"asignaciones"_s, u"Tarjetas"_s, u"asignacion"_s, true}};
    return def;
}

DefBloque solicitudes()
{
    DefBloque def;
    def.tipo = u"solicitudes"_s;
    def.nombre = u"Solicitudes"_s;
    def.categoria = u"Personas y estaciones"_s;
    const QVariantList opciones{opcion(u"interrumpe"_s, u"La solicitud interrumpe lo programado"_s),
                                opcion(u"espera"_s, u"La solicitud espera a que se acabe la orden"_s)};
    // This block has no pins, only a choice; the last field carries its two options.
    def.params = {{u"politica"_s, u"Al llegar"_s, u"opcion"_s, QString(), opciones}};
    return def;
}

} // namespace

void agregarBloquesAsignacion(QList<DefBloque> &catalogo)
{
    catalogo.append(asignacion());
    catalogo.append(tvShopFloor());
    catalogo.append(solicitudes());
}
