#pragma once

#include "EntornoQml.h"

#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QTemporaryDir;
class Sesion;
struct Configuracion;

// The Estructura pieces under Qt Quick Test: a session that opened no
// section, so that what defaults to the session's models finds none, and each
// test hands its pieces stand-ins that record what they are asked.
class EntornoEstructura : public EntornoQml
{
    Q_OBJECT

public:
    EntornoEstructura();
    ~EntornoEstructura() override;

    // A double click at (x, y) of the item as the platform sends one: two
    // presses and releases close together. Qt Quick Test's own sequence
    // spaces its clicks past the double-click interval, which the pointer
    // handlers count by the events' time.
    Q_INVOKABLE void dobleClic(QQuickItem *item, qreal x, qreal y);

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
};
