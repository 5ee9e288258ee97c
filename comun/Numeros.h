#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

// The one reading of typed numbers (numerosEscritos.h) for the fields of every
// screen. Each call answers a map:
//   estado   "vacio", "valido" or "rechazado"
//   valor    the number when valid (a double; exact for whole numbers)
//   texto    the number as plain decimal text with a point, when valid
//   mensaje  the Spanish words to show under the field, when refused
// Limits are included; an infinite one means none. The map goes out as a
// plain var, so that QML reads its entries without a type to check them by.
class Numeros : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariant entero(const QString &texto, double minimo, double maximo,
                                   const QString &fueraDeRango = {}) const;
    Q_INVOKABLE QVariant decimal(const QString &texto, double minimo, double maximo,
                                    const QString &fueraDeRango = {}) const;
};
