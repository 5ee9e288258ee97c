#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>

class QQmlEngine;

// The Laboratorio's screens under Qt Quick Test as the program shows them:
// its own fonts, and a network that refuses every request and counts it, so
// that a name read as markup and fetching a picture shows up as a count.
class EntornoLaboratorio : public EntornoQmlSuite
{
    Q_OBJECT

protected:
    void prepararMotor(QQmlEngine *motor) override;
};
