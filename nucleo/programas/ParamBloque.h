#pragma once

#include <QString>
#include <QVariant>

// A parameter of a block kind. For the class "opcion" `porDefecto` holds the
// choices (maps with "valor" and "texto") rather than a value.
struct ParamBloque
{
    QString id;
    QString nombre;
    QString clase;
    QString dependeDe;
    QVariant porDefecto;
};
