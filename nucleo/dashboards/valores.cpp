#include "valores.h"

#include <QMetaType>

#include <cmath>
#include <limits>

namespace tablero {

bool esVacio(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return true;
    return valor.typeId() == QMetaType::QString && valor.toString().isEmpty();
}

QList<double> numerosDeColumna(const Tabla &tabla, int columna)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QList<double> numeros(tabla.renglones.size(), nan);
    if (columna < 0)
        return numeros;
    for (qsizetype i = 0; i < tabla.renglones.size(); ++i) {
        const QVariantList &renglon = tabla.renglones.at(i);
        if (columna >= renglon.size())
            continue;
        const QVariant &celda = renglon.at(columna);
        if (!celda.isValid() || celda.isNull())
            continue;
        const int tipo = celda.typeId();
        if (tipo == QMetaType::QString || tipo == QMetaType::Bool)
            continue;
        bool ok = false;
        const double d = celda.toDouble(&ok);
        if (ok)
            numeros[i] = d;
    }
    return numeros;
}

} // namespace tablero
