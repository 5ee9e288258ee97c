/*
 * Turns one column filter into a SQL condition with `?` marks and the list of values to bind to
 * them. The column's kind and the filter's type together pick a branch of sqlFiltro, which reads
 * typed numbers through enteroDe or marcaNumero. Marks and values are paired by position, so each
 * branch must add values in the order its marks appear in the text. The zone goes in as a SQL
 * expression, while what the user entered is only ever bound.
 */
#include "filtrosHoja.h"

#include "CeldaPg.h"

#include "guardasSql.h"
#include "numerosEscritos.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A whole number the user gave, whether QML sent it as a number or as the
// field's text (read as every numeric field of the program reads it).
std::optional<qlonglong> enteroDe(const QVariant &v)
{
    // Going by the stored type keeps a bool, a date or an invalid variant from being converted to
    // 0 or 1; they give nothing.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return v.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // The cast would turn a larger value negative. marcaNumero still accepts it, as numeric
        // text.
        if (u > qulonglong(std::numeric_limits<qlonglong>::max()))
            return std::nullopt;
        return qlonglong(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // 2^63 is the first double beyond the 64-bit range.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9223372036854775808.0)
            return std::nullopt;
        return qlonglong(d);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const NumeroEscrito leido = leerEntero(v.toString());
        if (leido.valido())
            return leido.entero;
        // A number field left empty means 0, as "Últimos días" with no days.
        if (leido.vacio())
            return 0;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A number for a comparison. Whole values are bound as 64-bit integers; any
// other is compared as exact numeric, so "menor 1.5" on an integer column
// keeps 1 and drops 2, and nothing is rounded on the way. Gives the mark to
// put in the SQL, or nothing when the value is not a number.
std::optional<QString> marcaNumero(const QVariant &v, QVariantList *valores)
{
    // Whole values come first, so 3.0 is bound as the integer 3; 1.5 falls through to numeric.
    if (const std::optional<qlonglong> entero = enteroDe(v)) {
        valores->append(*entero);
        return u"?::bigint"_s;
    }
    QString texto;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // The shortest text that reads back as the same double: 0.1 is sent as "0.1", without a
        // tail of binary digits.
        texto = QString::number(d, 'g', QLocale::FloatingPointShortest);
    } else if (esTexto(v) || v.typeId() == QMetaType::ULongLong) {
        // The decimal as typed, digit for digit; "1,000" is refused, not read as 1.
        const NumeroEscrito leido = leerDecimal(v.toString());
        if (!leido.valido())
            return std::nullopt;
        texto = leido.texto;
    } else {
        return std::nullopt;
    }
    valores->append(texto);
    return u"?::numeric"_s;
}

const QStringList &tiposTexto()
{
    static const QStringList tipos = {u"texto"_s, u"hora"_s, u"json"_s, u"otro"_s};
    return tipos;
}

}  // namespace

// The table is named only when it exists, because a missing one fails the whole statement even
// inside coalesce. A missing row or a null value falls back to the session's zone.
QString zonaPlanta(bool hayAjuste)
{
    return hayAjuste ? u"coalesce((SELECT valor FROM scada.ajuste WHERE clave = 'zona_horaria'), "
                       "current_setting('TimeZone'))"_s
                     : u"current_setting('TimeZone')"_s;
}

// On failure it sets *error, returns an empty string and leaves `valores` untouched: values gather
// in `propios` and are handed over only at the end.
QString sqlFiltro(const ColumnaHoja &columna, const FiltroHoja &filtro, const QString &zona, QVariantList *valores,
                  QString *error)
{
    const QString col = citarIdentificador(columna.nombre);
    const QString &tipo = filtro.tipo;
    const QVariantList &v = filtro.valores;
    QVariantList propios;
    QString sql;
    // Stays -1 when no branch knows this filter for this kind of column, which tells an
    // unsupported filter from one with the wrong number of values.
    int necesarios = -1;

    // Each branch checks the count first, then builds; a value of the wrong
    // sort counts as a missing one, unless it is a typed number the reader
    // refused: then its reason is given.
    static const QStringList tiposNumero = {u"entre_num"_s, u"mayor"_s, u"menor"_s, u"hora"_s, u"ultimos_dias"_s};
    auto faltan = [&] {
        for (const QVariant &valor : v) {
            if (!esTexto(valor) || !tiposNumero.contains(tipo))
                continue;
            const NumeroEscrito leido = columna.tipoValor() == u"fechahora" ? leerEntero(valor.toString())
                                                                     : leerDecimal(valor.toString());
            if (leido.rechazado()) {
                *error = u"%1: %2"_s.arg(columna.nombre, leido.mensaje);
                return QString();
            }
        }
        *error = u"Faltan datos para el filtro de %1"_s.arg(columna.nombre);
        return QString();
    };

    if (columna.tipoValor() == u"fechahora") {
        const bool conZona = columna.tipoBaseValor() == u"timestamptz";
        // AT TIME ZONE works both ways: it turns a timestamptz into wall-clock time, and a time
        // without zone into an instant. Hours and dates are compared on `local`; shifts and now()
        // need `instante`.
        const QString local = conZona ? u"("_s + col + u" AT TIME ZONE "_s + zona + u')' : col;
        const QString instante = conZona ? col : u"("_s + col + u" AT TIME ZONE "_s + zona + u')';
        if (tipo == u"hora") {
            necesarios = 2;
            if (v.size() == 2) {
                const std::optional<qlonglong> desde = enteroDe(v.at(0));
                const std::optional<qlonglong> hasta = enteroDe(v.at(1));
                if (!desde || !hasta)
                    return faltan();
                propios = {*desde, *hasta};
                const QString hora = u"EXTRACT(HOUR FROM "_s + local + u')';
                // A range that runs past midnight (22 → 6) keeps the hours on
                // either side of it.
                const QString union_ = *desde > *hasta ? u" OR "_s : u" AND "_s;
                // The end hour is left out: 6 → 14 keeps hours 6 to 13, and 22 → 6 keeps 22, 23
                // and 0 to 5.
                sql = u"("_s + hora + u" >= ?"_s + union_ + hora + u" < ?)"_s;
            }
        } else if (tipo == u"turno") {
            necesarios = 1;
            if (v.size() == 1) {
                propios = {v.at(0).toString()};
                sql = u"scada.turno_en(("_s + instante + u")::timestamptz) = ?"_s;
            }
        } else if (tipo == u"turno_dia") {
            necesarios = 2;
            if (v.size() == 2) {
                propios = {v.at(0).toString(), v.at(1).toString()};
                // A row earlier in the day than the shift's start belongs to the day before: with
                // a start at 22:00, 03:00 on the 11th counts as the 10th. Both texts go to one arg
                // call, so a % in the column's name is not taken for a place marker.
                sql = u"EXISTS (SELECT 1 FROM scada.turno t WHERE t.nombre = ? "
                      "AND scada.turno_en((%1)::timestamptz) = t.nombre "
                      "AND (CASE WHEN %2::time >= t.inicio THEN %2::date ELSE %2::date - 1 END) = ?::date)"_s
                          .arg(instante, local);
            }
        } else if (tipo == u"ultimos_dias") {
            necesarios = 1;
            if (v.size() == 1) {
                const std::optional<qlonglong> dias = enteroDe(v.at(0));
                if (!dias)
                    return faltan();
                propios = {*dias};
                // Counts back from this moment, not from midnight, and sets no upper bound, so
                // rows dated in the future stay in.
                sql = instante + u" >= now() - make_interval(days => ?)"_s;
            }
        } else if (tipo == u"ultimo_mes") {
            necesarios = 0;
            sql = u"date_trunc('month', "_s + local
                  + u") = date_trunc('month', scada.hora_planta() - interval '1 month')"_s;
        } else if (tipo == u"entre") {
            necesarios = 2;
            if (v.size() == 2) {
                propios = {v.at(0).toString(), v.at(1).toString()};
                // Casting to date drops the time, so the last day is kept whole, up to 23:59.
                sql = local + u"::date BETWEEN ?::date AND ?::date"_s;
            }
        }
    } else if (columna.tipoValor() == u"entero" || columna.tipoValor() == u"flotante") {
        if (tipo == u"entre_num") {
            necesarios = 2;
            if (v.size() == 2) {
                // Each end gets its own cast: 1 and 2.5 give BETWEEN ?::bigint AND ?::numeric.
                const std::optional<QString> desde = marcaNumero(v.at(0), &propios);
                const std::optional<QString> hasta = marcaNumero(v.at(1), &propios);
                if (!desde || !hasta)
                    return faltan();
                sql = col + u" BETWEEN "_s + *desde + u" AND "_s + *hasta;
            }
        } else if (tipo == u"mayor" || tipo == u"menor") {
            necesarios = 1;
            if (v.size() == 1) {
                const std::optional<QString> marca = marcaNumero(v.at(0), &propios);
                if (!marca)
                    return faltan();
                sql = col + (tipo == u"mayor" ? u" > "_s : u" < "_s) + *marca;
            }
        } else if (tipo == u"vacio") {
            necesarios = 0;
            sql = col + u" IS NULL"_s;
        }
    } else if (columna.tipoValor() == u"sino") {
        necesarios = 0;
        // IS TRUE and IS FALSE never give null, so empty cells appear only under "vacio".
        if (tipo == u"si")
            sql = col + u" IS TRUE"_s;
        else if (tipo == u"no")
            sql = col + u" IS FALSE"_s;
        else if (tipo == u"vacio")
            sql = col + u" IS NULL"_s;
        else
            necesarios = -1;
    } else if (tiposTexto().contains(columna.tipoValor())) {
        if (tipo == u"contiene") {
            necesarios = 1;
            if (v.size() == 1) {
                propios = {v.at(0).toString()};
                // strpos takes % and _ literally, which LIKE would read as wildcards.
                sql = u"strpos(lower("_s + col + u"::text), lower(?)) > 0"_s;
            }
        } else if (tipo == u"igual") {
            necesarios = 1;
            if (v.size() == 1) {
                propios = {v.at(0).toString()};
                sql = col + u"::text = ?"_s;
            }
        } else if (tipo == u"vacio") {
            necesarios = 0;
            // The cast lets json or time columns be compared with an empty text. The brackets keep
            // the OR together when the condition is joined to others.
            sql = u"("_s + col + u" IS NULL OR "_s + col + u"::text = '')"_s;
        }
    }

    // Must come before the count check, which -1 would always fail, reporting missing data
    // instead.
    if (necesarios < 0) {
        *error = u"La columna %1 no se puede filtrar así"_s.arg(columna.nombre);
        return {};
    }
    // Extra values are refused too: "ultimo_mes" with one value fails here.
    if (v.size() != necesarios)
        return faltan();
    valores->append(propios);
    return sql;
}
