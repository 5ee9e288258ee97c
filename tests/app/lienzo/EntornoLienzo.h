#pragma once

#include "EntornoQml.h"

#include <QObject>

#include <memory>

class QQmlEngine;
class QTemporaryDir;
class Sesion;
struct Configuracion;

// The canvas pieces under Qt Quick Test: a session that opened no section, so
// that what defaults to the session's canvas model finds none, and each test
// hands its pieces a stand-in model of its own.
class EntornoLienzo : public EntornoQml
{
    Q_OBJECT
public:
    EntornoLienzo();
    ~EntornoLienzo() override;

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
};
