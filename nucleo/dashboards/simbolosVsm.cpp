/*
 * Evaluates the symbols of a value-stream map from what the Contexto holds: its parameters, its
 * inputs and the node's id. Each evaluator fills `salidas` with what goes on through the pins, if
 * it has any, and `vista` with a record whose `tipo` tells what it is. Flow pins carry a text and
 * information pins carry the id of the sending node. The small readers of name, demand and flow
 * decide what a missing or mistyped input becomes, so the evaluators share those rules.
 */
#include "simbolosVsm.h"

#include "piezasBloque.h"
#include "valores.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace tablero {

// This default and the one given to nombreParam are separate arguments; they must agree for the
// form and the symbol to show the same name.
ParamDef paramNombre(const QString &porDefecto)
{
    return parametro(u"nombre"_s, u"Nombre"_s, u"texto"_s, porDefecto);
}

// The first mode is also what demandaDeEntrada falls back to, so putting another one first changes
// the result of documents that lack the parameter.
ParamDef paramReducir()
{
    ParamDef p = parametro(u"reducir"_s, u"Cómo reducir una columna"_s, u"opcion"_s, modosReducir().first());
    p.opciones = modosReducir();
    p.textos = textosReducir();
    return p;
}

QString nombreParam(const Contexto &contexto, const QString &porDefecto)
{
    const auto it = contexto.params.constFind(u"nombre"_s);
    if (it == contexto.params.constEnd())
        return porDefecto;
    // A name emptied on purpose stays empty.
    return it->isString() ? it->toString() : QString();
}

std::optional<double> demandaDeEntrada(const Contexto &contexto)
{
    const QList<Valor> valores = contexto.entradas.value(u"demanda"_s);
    if (valores.isEmpty())
        return std::nullopt;
    const auto it = contexto.params.constFind(u"reducir"_s);
    // A parameter that is present but not a text gives an empty mode, which reducir does not know:
    // a column then yields no demand, while a single value still passes.
    const QString modo = it == contexto.params.constEnd() ? modosReducir().first()
                         : it->isString()                 ? it->toString()
                                                          : QString();
    return reducir(&valores.first(), modo);
}

Valor flujoDeEntrada(const Contexto &contexto)
{
    // Values of other kinds are skipped, but an empty text counts as found and ends the search.
    for (const Valor &v : contexto.entradas.value(u"flujo"_s)) {
        if (std::holds_alternative<QString>(v))
            return v;
    }
    return Valor(QString());
}

namespace {

} // namespace

Resultado evaluarProveedor(const Contexto &contexto)
{
    Resultado r;
    // An empty text, not a missing value: the timeline only asks whether something reached its
    // flow pin, and this counts.
    r.salidas.insert(u"flujo"_s, Valor(QString()));
    r.vista = QVariantMap{{u"tipo"_s, u"fabrica"_s},
                          {u"rol"_s, u"proveedor"_s},
                          {u"nombre"_s, nombreParam(contexto, u"Proveedor"_s)}};
    return r;
}

Resultado evaluarCliente(const Contexto &contexto)
{
    Resultado r;
    const std::optional<double> demanda = demandaDeEntrada(contexto);
    r.salidas.insert(u"info"_s, Valor(contexto.nodoId));
    r.vista = QVariantMap{{u"tipo"_s, u"fabrica"_s},
                          {u"rol"_s, u"cliente"_s},
                          {u"nombre"_s, nombreParam(contexto, u"Cliente"_s)},
                          {u"demanda"_s, numeroONulo(demanda)},
                          {u"unidad"_s, u"pzas/h"_s}};
    return r;
}

Resultado evaluarControlProduccion(const Contexto &contexto)
{
    Resultado r;
    r.salidas.insert(u"info"_s, Valor(contexto.nodoId));
    // Both pins send the same id; the value itself does not tell which one it left by.
    r.salidas.insert(u"infoManual"_s, Valor(contexto.nodoId));
    r.vista = QVariantMap{{u"tipo"_s, u"control"_s},
                          {u"nombre"_s, nombreParam(contexto, u"Control de producción"_s)}};
    return r;
}

Resultado evaluarTransporte(const Contexto &contexto)
{
    Resultado r;
    r.salidas.insert(u"flujo"_s, flujoDeEntrada(contexto));
    const QJsonValue frecuencia = contexto.params.value(u"frecuencia"_s);
    // A frequency stored as a number is not converted and shows as an empty text.
    r.vista = QVariantMap{{u"tipo"_s, u"transporte"_s},
                          {u"frecuencia"_s, frecuencia.isString() ? frecuencia.toString() : QString()}};
    return r;
}

// The record gets either `_demanda` or `falta`, not both; a connected flow without a demand still
// gets `_demanda`, as a null.
Resultado evaluarLineaTiempo(const Contexto &contexto)
{
    Resultado r;
    r.vista = QVariantMap{{u"tipo"_s, u"lineaTiempo"_s}, {u"etiquetaEspera"_s, u"Espera entre procesos"_s}};
    // The line itself is found by the flow pass, which also needs the demand.
    if (!contexto.entradas.value(u"flujo"_s).isEmpty())
        r.vista.insert(u"_demanda"_s, numeroONulo(demandaDeEntrada(contexto)));
    else
        r.vista.insert(u"falta"_s, u"Conecta el flujo de la línea"_s);
    return r;
}

} // namespace tablero
