/*
 * Reads a time period from a block's stored parameters, checks it, merges two periods into one
 * that covers both, and cuts a table down to a period. Reading is lenient and falls back to
 * defaults, while revisarPeriodo applies the same tests to produce a message for the user. The cut
 * keeps the last row before the window apart from the rows inside it, so that later steps know
 * what was in force when the window opened. The lists at the end supply the choices and tell which
 * periods need dates or hours.
 */
#include "periodos.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Far beyond any time a database column holds, and far within what QDateTime
// and a 64-bit count of milliseconds can take: a window of 1e300 hours from a
// stored document is simply "all of it", not an overflow.
constexpr double kVentanaMaximaMs = 100000.0 * 366 * 24 * 3600000;

QString textoPeriodo(const QJsonObject &params)
{
    const QJsonValue v = params.value(u"periodo"_s);
    return v.isString() ? v.toString() : u"todo"_s;
}

// ISO 8601; a date alone is its midnight, local time unless an offset is given.
QDateTime leerFecha(const QJsonValue &v)
{
    if (!v.isString())
        return {};
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
}

qint64 longitudVentanaMs(double horas)
{
    const double ms = horas * 3600000.0;
    // Tested before the clamp, which would let a NaN through to the rounding.
    if (std::isnan(ms))
        return 0;
    return qRound64(std::clamp(ms, -kVentanaMaximaMs, kVentanaMaximaMs));
}

} // namespace

// NaN is the sign of failure: text that is no number, a value of 0 or less, or an infinite one. A
// missing or null value is not a failure and gives 8. Callers must test with isnan, since
// comparing with NaN is always false.
double leerHoras(const QJsonObject &params)
{
    const QJsonValue v = params.value(u"horas"_s);
    if (v.isUndefined() || v.isNull())
        return 8.0;
    constexpr double fallo = std::numeric_limits<double>::quiet_NaN();
    double horas = fallo;
    if (v.isDouble()) {
        horas = v.toDouble();
    } else if (v.isString()) {
        bool ok = false;
        // QString::toDouble reads the C locale: the decimal point is ".".
        horas = v.toString().toDouble(&ok);
        if (!ok)
            return fallo;
    } else {
        return fallo;
    }
    if (!std::isfinite(horas) || !(horas > 0))
        return fallo;
    return horas;
}

Periodo leerPeriodo(const QJsonObject &params)
{
    Periodo p;
    const QString tipo = textoPeriodo(params);
    const double horas = leerHoras(params);
    // Unusable hours leave the period's own default in place, so the NaN never reaches the window
    // arithmetic.
    if (!std::isnan(horas))
        p.horas = horas;
    if (tipo == u"rango"_s) {
        const QDateTime desde = leerFecha(params.value(u"desde"_s));
        const QDateTime hasta = leerFecha(params.value(u"hasta"_s));
        // A range with an unreadable or reversed date becomes the default period, which reads the
        // whole table. Two equal dates are accepted.
        if (!desde.isValid() || !hasta.isValid() || desde > hasta)
            return {};
        p.tipo = TipoPeriodo::rango;
        p.desde = desde;
        p.hasta = hasta;
    } else if (tipo == u"ultimas"_s) {
        p.tipo = TipoPeriodo::ultimas;
    } else if (tipo == u"ultimas_datos"_s) {
        p.tipo = TipoPeriodo::ultimas_datos;
    }
    return p;
}

QString revisarPeriodo(const QJsonObject &params)
{
    const QString tipo = textoPeriodo(params);
    if (!opcionesPeriodo().contains(tipo))
        return u"No se conoce el periodo «%1»."_s.arg(tipo);
    if (tipo == u"rango"_s) {
        const QDateTime desde = leerFecha(params.value(u"desde"_s));
        const QDateTime hasta = leerFecha(params.value(u"hasta"_s));
        if (!desde.isValid() || !hasta.isValid())
            return u"Escribe las dos fechas del rango."_s;
        if (desde > hasta)
            return u"La fecha de inicio del rango va antes que la del fin."_s;
    }
    if (cuandoHoras().contains(tipo) && std::isnan(leerHoras(params)))
        return u"Las horas deben ser más que 0."_s;
    return {};
}

// The result must cover both periods, since one fetch serves the two. It may cover more, so each
// user still has to cut its own part.
Periodo unirPeriodos(const Periodo &enPlan, const Periodo &nuevo)
{
    const auto esUltimas = [](const Periodo &p) {
        return p.tipo == TipoPeriodo::ultimas || p.tipo == TipoPeriodo::ultimas_datos;
    };
    if (enPlan.tipo == TipoPeriodo::rango && nuevo.tipo == TipoPeriodo::rango) {
        Periodo p = enPlan;
        // The gap between two separate ranges is included: days 1 to 3 and 10 to 12 become 1 to
        // 12.
        p.desde = std::min(enPlan.desde, nuevo.desde);
        p.hasta = std::max(enPlan.hasta, nuevo.hasta);
        return p;
    }
    if (esUltimas(enPlan) && esUltimas(nuevo)) {
        // Counting from the newest row covers counting from now whenever the
        // data is current, and reads more when it is not.
        Periodo p = enPlan.tipo == TipoPeriodo::ultimas_datos ? enPlan : nuevo;
        // The longer window wins whichever period it came from: the last 8 hours joined with the
        // last 24 hours of the data become the last 24 of the data.
        p.horas = std::max(enPlan.horas, nuevo.horas);
        return p;
    }
    // A fixed range and the last hours have nothing in common to fetch by:
    // the table is read whole.
    return {};
}

// An invalid date covers each failure alike: a column out of range, an empty cell or a value that
// does not convert. Callers test isValid().
QDateTime fechaDeCelda(const QVariantList &renglon, int columna)
{
    if (columna < 0 || columna >= renglon.size())
        return {};
    const QVariant &celda = renglon.at(columna);
    if (!celda.isValid() || celda.isNull())
        return {};
    return celda.toDateTime();
}

std::shared_ptr<Tabla> recortarAPeriodo(const std::shared_ptr<Tabla> &tabla, const Periodo &periodo,
                                        const QDateTime &ahora, int columnaHora)
{
    if (!tabla || periodo.tipo == TipoPeriodo::todo)
        return tabla;
    const Tabla &fuente = *tabla;
    // Copying the source first carries over its columns and other fields; the rows are then
    // cleared and chosen again. The source table is not modified, as others may share it.
    auto recortada = std::make_shared<Tabla>(fuente);
    recortada->renglones.clear();
    recortada->anteriores.clear();
    // Only a fixed range can keep the source's mark; both kinds of last hours clear it.
    recortada->completa = periodo.tipo == TipoPeriodo::rango && fuente.completa;

    const bool conHora = columnaHora >= 0 && columnaHora < fuente.columnas.size();
    // Earlier rows are visited before the current ones. The search for the last row before the
    // window depends on this order.
    const auto cadaRenglon = [&](auto &&hacer) {
        for (const QVariantList &r : fuente.anteriores)
            hacer(r);
        for (const QVariantList &r : fuente.renglones)
            hacer(r);
    };

    const qint64 longitud = longitudVentanaMs(periodo.horas);
    QDateTime desde;
    QDateTime hasta;
    switch (periodo.tipo) {
    case TipoPeriodo::rango:
        desde = periodo.desde;
        hasta = periodo.hasta;
        break;
    case TipoPeriodo::ultimas:
        hasta = ahora;
        desde = ahora.addMSecs(-longitud);
        break;
    case TipoPeriodo::ultimas_datos:
        if (conHora) {
            cadaRenglon([&](const QVariantList &r) {
                const QDateTime t = fechaDeCelda(r, columnaHora);
                // Looks for the maximum instead of taking the last row, so the newest time is
                // found in any row order.
                if (t.isValid() && (!hasta.isValid() || t > hasta))
                    hasta = t;
            });
        }
        // With no time column or no readable time there is no newest row to count from, so the
        // window ends now.
        if (!hasta.isValid())
            hasta = ahora;
        desde = hasta.addMSecs(-longitud);
        break;
    case TipoPeriodo::todo:
        break;
    }
    recortada->desde = desde;
    recortada->hasta = hasta;

    // Without times no row can be placed, so all are kept, earlier ones included, even though the
    // window's limits are already set.
    if (!conHora) {
        cadaRenglon([&](const QVariantList &r) { recortada->renglones.append(r); });
        return recortada;
    }
    // Points into the source table, which outlives the walk, so the row is copied once at the end
    // rather than at each candidate.
    const QVariantList *ultimoAntes = nullptr;
    cadaRenglon([&](const QVariantList &r) {
        const QDateTime t = fechaDeCelda(r, columnaHora);
        if (!t.isValid())
            return;
        // Each earlier row replaces the previous one, so rows must come in time order for the
        // nearest to remain. Both ends of the window belong to it: for 08:00 to 16:00, a row at
        // 07:50 is a candidate here, one at 16:00 is kept and one at 16:01 is dropped.
        if (t < desde)
            ultimoAntes = &r;
        else if (t <= hasta)
            recortada->renglones.append(r);
    });
    if (ultimoAntes)
        recortada->anteriores.append(*ultimoAntes);
    return recortada;
}

QStringList opcionesPeriodo()
{
    return {u"todo"_s, u"rango"_s, u"ultimas"_s, u"ultimas_datos"_s};
}

// Same order as opcionesPeriodo(), as are the help texts below, so entry i of each list describes
// the same choice.
QStringList textosPeriodo()
{
    return {u"Todo"_s, u"Entre dos fechas"_s, u"Últimas horas"_s, u"Últimas horas de los datos"_s};
}

QStringList ayudasPeriodo()
{
    return {QString(), QString(), QString(), u"Cuenta desde el dato más nuevo, no desde la hora actual."_s};
}

QStringList cuandoRango()
{
    return {u"rango"_s};
}

// Also used by revisarPeriodo to decide when the hours matter, so a new period that counts hours
// must be listed here.
QStringList cuandoHoras()
{
    return {u"ultimas"_s, u"ultimas_datos"_s};
}

} // namespace tablero
