/*
 * Refuses to create, enter or open to the network a local base: rechazar() returns false and
 * writes the reason if it was given somewhere to put it.
 */
#include "ProveedorLocalNulo.h"

using namespace Qt::StringLiterals;

namespace {
bool rechazar(QString *texto)
{
    if (texto)
        *texto = u"Esta PC no tiene base local"_s;
    return false;
}
}  // namespace

bool ProveedorLocalNulo::crear(const QString &, const QString &, QString *error) { return rechazar(error); }
bool ProveedorLocalNulo::entrar(const QString &, const QString &, QString *error) { return rechazar(error); }
bool ProveedorLocalNulo::red(bool, QString *mensaje) { return rechazar(mensaje); }
