/*
 * Translates column kinds into their document names and back; both functions must agree on the
 * four names, or a stored kind would not read back as itself.
 */
#include "TipoColumna.h"

using namespace Qt::StringLiterals;

namespace tablero {

QString nombreTipo(TipoColumna tipo)
{
    switch (tipo) {
    case TipoColumna::numero:
        return u"numero"_s;
    case TipoColumna::sino:
        return u"sino"_s;
    case TipoColumna::fecha:
        return u"fecha"_s;
    // Text leaves the switch to share the final return with unlisted values.
    case TipoColumna::texto:
        break;
    }
    return u"texto"_s;
}

std::optional<TipoColumna> tipoDeNombre(const QString &nombre)
{
    if (nombre == u"numero"_s)
        return TipoColumna::numero;
    if (nombre == u"texto"_s)
        return TipoColumna::texto;
    if (nombre == u"sino"_s)
        return TipoColumna::sino;
    if (nombre == u"fecha"_s)
        return TipoColumna::fecha;
    return std::nullopt;
}

} // namespace tablero
