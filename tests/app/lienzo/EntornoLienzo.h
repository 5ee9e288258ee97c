#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>

class QQmlEngine;

// The canvas pieces under Qt Quick Test: a session that opened no section, so
// that what defaults to the session's canvas model finds none, and each test
// hands its pieces a stand-in model of its own.
class EntornoLienzo : public EntornoQmlSuite
{
    Q_OBJECT

protected:
    void prepararMotor(QQmlEngine *motor) override;
};
