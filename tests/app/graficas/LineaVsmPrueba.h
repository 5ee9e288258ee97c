#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>

// The chart tests' way to the dashboard engine's flow pass: one line of a
// value-stream map, process, inventory, process, completed as a dashboard
// evaluation completes it, so that the drawings are fed the records the
// program really gives them. Registered for QML as the singleton
// PruebasGraficas.LineaVsm.
class LineaVsmPrueba : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The three view records after the flow pass, under "antes",
    // "inventario" and "despues". The processes' records count as read over a
    // fixed period; `inicial` is the inventory's initial stock.
    Q_INVOKABLE QVariantMap linea(const QVariantMap &antes, const QVariantMap &inventario, const QVariant &inicial,
                                  const QVariantMap &despues) const;
};
