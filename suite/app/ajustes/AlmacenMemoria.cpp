/*
 * Keeps the values in a hash: saving a key again replaces its value, removing an absent one
 * succeeds, and no error text is ever written.
 */
#include "AlmacenMemoria.h"

bool AlmacenMemoria::guardar(const QString &clave, const QString &valor, QString *)
{
    m_valores.insert(clave, valor);
    return true;
}

std::optional<QString> AlmacenMemoria::leer(const QString &clave, QString *)
{
    const auto it = m_valores.constFind(clave);
    if (it == m_valores.cend())
        return std::nullopt;
    return *it;
}

bool AlmacenMemoria::borrar(const QString &clave, QString *)
{
    m_valores.remove(clave);
    return true;
}
