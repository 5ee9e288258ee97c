/*
 * Builds tagged values, one constructor per kind, and reads them back as a number or as display
 * text according to the tag.
 */
#include "Valor.h"

using namespace Qt::StringLiterals;

Valor::Valor(double n) : tipo(TipoNumero), numero(n) {}

Valor::Valor(const QString &t) : tipo(TipoTexto), texto(t) {}

Valor::Valor(bool b) : tipo(TipoSino), sino(b) {}

Valor::Valor(const Renglon &r) : tipo(TipoRenglon), renglon(r) {}

std::optional<double> Valor::comoNumero() const
{
    if (tipo == TipoNumero)
        return numero;
    // A null of a numeric type would convert to 0 and pass for a real figure, so absent and null
    // row values stop here.
    if (tipo != TipoRenglon || !renglon.valor.isValid() || renglon.valor.isNull())
        return std::nullopt;
    bool ok = false;
    const double n = renglon.valor.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

QString textoDeValor(const Valor &valor)
{
    switch (valor.tipo) {
    case Valor::TipoNumero:
        // Twelve digits hide the binary noise of sums such as 0.1 + 0.2.
        return QString::number(valor.numero, 'g', 12);
    case Valor::TipoTexto:
        return valor.texto;
    case Valor::TipoSino:
        return valor.sino ? u"Sí"_s : u"No"_s;
    case Valor::TipoRenglon:
        return valor.renglon.texto;
    case Valor::TipoAsignaciones:
        // Only exactly one takes the singular; an empty list reads "0 asignaciones".
        if (valor.asignaciones.size() == 1)
            return u"1 asignación"_s;
        return u"%1 asignaciones"_s.arg(valor.asignaciones.size());
    // Empty values and cards give an empty string.
    default:
        return {};
    }
}
