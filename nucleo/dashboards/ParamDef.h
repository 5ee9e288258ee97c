#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tablero {

// One parameter of a block kind, as the properties panel offers it.
struct ParamDef
{
    QString id;
    QString nombre;
    // The control and the stored value: "tabla", "columna", "columnas",
    // "opcion", "numero", "texto", "condiciones", "agregados" or "formatos".
    QString clase;
    // What a new block takes; invalid leaves the parameter absent.
    QVariant porDefecto;
    // The keys of an "opcion" (the functions of "agregados"), with their
    // labels and help texts position by position.
    QStringList opciones;
    QStringList textos;
    QStringList ayudas;
    // Empty: always applies. Otherwise only while the parameter `segun` of
    // the same node, as text, is one of `cuando`.
    QString segun;
    QStringList cuando;
};

} // namespace tablero
