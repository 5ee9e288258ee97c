#pragma once

#include <QObject>

class QQmlEngine;

// What every Qt Quick Test program of the Suite shares with the program: our
// controls style with Fusion behind it, and the modules found in the resources.
class EntornoQml : public QObject
{
    Q_OBJECT

public:
    EntornoQml();

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
};
