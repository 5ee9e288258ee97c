#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QQmlEngine;

// The chart drawings under Qt Quick Test as the program shows them: its own
// fonts (so that measured widths are the program's), and a network that
// refuses every request and counts it, so that a text read as markup and
// fetching a picture shows up as a count instead of a silent request.
class EntornoGraficas : public EntornoQmlSuite
{
    Q_OBJECT

public:
    // The view record the dashboard engine gives one block of kind `tipo`
    // with the parameters `params` and nothing connected to it.
    Q_INVOKABLE QVariantMap vistaDeBloque(const QString &tipo, const QVariantMap &params) const;

    // One line of a value-stream map, process, inventory, process, completed
    // by the engine's flow pass as a dashboard evaluation completes it, so
    // that the drawings are fed the records the program really gives them.
    // The three view records come under "antes", "inventario" and "despues".
    // The processes' records count as read over a fixed period; `inicial` is
    // the inventory's initial stock.
    Q_INVOKABLE QVariantMap lineaVsm(const QVariantMap &antes, const QVariantMap &inventario, const QVariant &inicial,
                                     const QVariantMap &despues) const;

protected:
    void prepararMotor(QQmlEngine *motor) override;
};
