#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>

class QQmlEngine;

// The Estructura pieces under Qt Quick Test: a session that opened no
// section, so that what defaults to the session's models finds none, and each
// test hands its pieces stand-ins that record what they are asked.
class EntornoEstructura : public EntornoQmlSuite
{
    Q_OBJECT

protected:
    void prepararMotor(QQmlEngine *motor) override;
};
