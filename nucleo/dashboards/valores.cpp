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
        // The usual database kinds first: the general conversion costs more
        // than the rest of the loop on a table of 100000 rows.
        switch (celda.typeId()) {
        case QMetaType::QString:
        case QMetaType::Bool:
            continue;
        case QMetaType::Double:
            numeros[i] = celda.toDouble();
            continue;
        case QMetaType::LongLong:
            numeros[i] = double(celda.toLongLong());
            continue;
        case QMetaType::Int:
            numeros[i] = celda.toInt();
            continue;
        default:
            break;
        }
        bool ok = false;
        const double d = celda.toDouble(&ok);
        if (ok)
            numeros[i] = d;
    }
    return numeros;
}

} // namespace tablero
