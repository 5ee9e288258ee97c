/*
 * Evaluates a gauge block in a fixed order, returning at the first thing that stops it: the scale,
 * the connected value, a choice still pending, then the number itself. Value and goal go through
 * the same reducer, so a column and a single number are handled alike. The result carries the raw
 * numbers for drawing next to a formatted text for reading.
 */
#include "medidor.h"

#include "piezasBloque.h"
#include "valores.h"

#include <QJsonValue>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace tablero {

const QList<ParamDef> &paramsMedidor()
{
    static const QList<ParamDef> lista = [] {
        QList<ParamDef> l;
        l.append(parametro(u"minimo"_s, u"Mínimo"_s, u"numero"_s, 0));
        l.append(parametro(u"maximo"_s, u"Máximo"_s, u"numero"_s, 100));
        // The default is the first mode of the list, the same one evaluarMedidor falls back to
        // when nothing was saved.
        ParamDef reducir = parametro(u"reducir"_s, u"Si llega una columna"_s, u"opcion"_s, modosReducir().first());
        reducir.opciones = modosReducir();
        reducir.textos = textosReducir();
        l.append(reducir);
        l.append(parametro(u"decimales"_s, u"Decimales"_s, u"numero"_s, 0));
        l.append(parametro(u"unidad"_s, u"Unidad"_s, u"texto"_s, QString()));
        return l;
    }();
    return lista;
}

Resultado evaluarMedidor(const Contexto &contexto)
{
    // The scale first: a gauge that cannot be drawn says so even before
    // anything is cabled to it.
    const std::optional<double> minimo = numeroParam(contexto.params, u"minimo"_s, 0);
    const std::optional<double> maximo = numeroParam(contexto.params, u"maximo"_s, 100);
    // Written as a negated less-than so that equal ends are refused too: a scale from 50 to 50 has
    // no length to place a value on.
    if (!minimo || !maximo || !std::isfinite(*minimo) || !std::isfinite(*maximo) || !(*minimo < *maximo))
        return vistaDeError(u"medidor"_s, u"El máximo debe ser mayor que el mínimo."_s);

    const QList<Valor> valores = contexto.entradas.value(u"valor"_s);
    if (valores.isEmpty())
        return vistaSimple(u"medidor"_s, u"falta"_s, u"Falta conectar un valor"_s);
    const Valor &primero = valores.first();
    // Checked before reducing, otherwise a column whose table still waits for a choice would be
    // reported as having no data.
    if (const auto *columna = std::get_if<ColumnaDeTabla>(&primero); columna && columna->tabla
        && columna->tabla->faltaElegir)
        return vistaSimple(u"medidor"_s, u"falta"_s, u"Elige una opción"_s);

    // A reducer saved empty stays empty: a single number still shows, a
    // column gives nothing.
    const QJsonValue guardado = contexto.params.value(u"reducir"_s);
    const QString modo = guardado.isString() ? guardado.toString() : modosReducir().first();
    const std::optional<double> numero = reducir(&primero, modo);
    if (!numero || !std::isfinite(*numero))
        return vistaSimple(u"medidor"_s, u"falta"_s, u"Sin datos"_s);

    // No goal, or one that gives no finite number: no mark, and a null.
    QVariant meta = QVariant::fromValue(nullptr);
    const QList<Valor> metas = contexto.entradas.value(u"meta"_s);
    if (!metas.isEmpty()) {
        if (const std::optional<double> m = reducir(&metas.first(), modo); m && std::isfinite(*m))
            meta = *m;
    }

    const std::optional<double> pedidos = numeroParam(contexto.params, u"decimales"_s, 0);
    // Clamped before the cast, so a huge stored number cannot overflow the int. 2.7 gives 2
    // decimals, 25 gives 10 and -3 gives 0.
    const int decimales = pedidos ? int(std::trunc(std::clamp(*pedidos, 0.0, 10.0))) : 0;

    Resultado r;
    r.vista.insert(u"tipo"_s, u"medidor"_s);
    // The value is not limited to the scale: 130 on a scale of 0 to 100 stays 130, in the text as
    // well.
    r.vista.insert(u"valor"_s, *numero);
    r.vista.insert(u"meta"_s, meta);
    r.vista.insert(u"minimo"_s, *minimo);
    r.vista.insert(u"maximo"_s, *maximo);
    r.vista.insert(u"texto"_s, formatearNumero(*numero, u"numero"_s, decimales));
    r.vista.insert(u"unidad"_s, contexto.params.value(u"unidad"_s).toString());
    return r;
}

} // namespace tablero
