/*
 * Hands typed text and its limits to the shared readers, then flattens their answer into a map for
 * QML. Whole-number limits pass through limiteEntero first; decimal ones stay doubles.
 */
#include "Numeros.h"

#include "numerosEscritos.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QVariant comoMapa(const NumeroEscrito &n)
{
    const QString estado = n.valido() ? u"valido"_s : n.vacio() ? u"vacio"_s : u"rechazado"_s;
    return QVariantMap{{u"estado"_s, estado}, {u"valor"_s, n.valor}, {u"texto"_s, n.texto}, {u"mensaje"_s, n.mensaje}};
}

// QML numbers are doubles: a limit past what 64 bits hold means no limit.
qint64 limiteEntero(double v, bool minimo)
{
    // Just under 2^63 (about 9.22e18), so the casts below cannot overflow.
    constexpr double tope = 9.2e18;
    // NaN fails every comparison, so it needs its own test.
    if (std::isnan(v) || v <= -tope || v >= tope)
        return minimo ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    // Rounds inward: limits 1.5 and 4.5 become 2 and 4.
    return minimo ? qint64(std::ceil(v)) : qint64(std::floor(v));
}

} // namespace

QVariant Numeros::entero(const QString &texto, double minimo, double maximo, const QString &fueraDeRango) const
{
    return comoMapa(leerEntero(texto, limiteEntero(minimo, true), limiteEntero(maximo, false), fueraDeRango));
}

QVariant Numeros::decimal(const QString &texto, double minimo, double maximo, const QString &fueraDeRango) const
{
    const double inf = std::numeric_limits<double>::infinity();
    // NaN leaves only its own side open.
    return comoMapa(leerDecimal(texto, std::isnan(minimo) ? -inf : minimo, std::isnan(maximo) ? inf : maximo,
                                fueraDeRango));
}
