#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>
#include <QString>

class QQmlEngine;

// What the requests screen's tests reach besides the screen: a session logged
// in to a small plant on the test server, with Asignaciones open, and the
// plant's rows to change between cases.
class EntornoLogistica : public EntornoQmlSuite
{
    Q_OBJECT

public:
    EntornoLogistica();

    // No requests and no orders, the numbering from 1 again.
    Q_INVOKABLE bool vaciar();

protected:
    void prepararMotor(QQmlEngine *motor) override;

private:
    QString m_cuenta;
};
