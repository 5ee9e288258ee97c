#include "DibujosIconos.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QUrl DibujosIconos::fuente(const QString &archivo, bool oscuro) const
{
    // A bare file name only: no folder, no extension, nothing that climbs out of the set.
    static const QRegularExpression nombre(QRegularExpression::anchoredPattern(u"[A-Za-z0-9_-]+"_s));
    if (!nombre.match(archivo).hasMatch())
        return {};
    const QString ruta = u"/qt/qml/Ulmavera/Comun/iconos/"_s + (oscuro ? u"fondo-oscuro/"_s : u"fondo-claro/"_s)
                         + archivo + u".svg"_s;
    if (!QFile::exists(u':' + ruta))
        return {};
    return QUrl(u"qrc:"_s + ruta);
}
