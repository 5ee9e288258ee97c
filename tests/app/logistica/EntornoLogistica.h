#pragma once

#include "EntornoQml.h"

#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;
class QTemporaryDir;
class BaseDePrueba;
class Sesion;
struct Configuracion;

// What the requests screen's tests reach besides the screen: a session logged
// in to a small plant on the test server, with Asignaciones open, and the
// plant's rows to change between cases.
class EntornoLogistica : public EntornoQml
{
    Q_OBJECT
    Q_PROPERTY(QString error MEMBER m_error CONSTANT)

public:
    EntornoLogistica();
    ~EntornoLogistica() override;

    // Statements run as the plant's superuser; false on error.
    Q_INVOKABLE bool ejecutar(const QString &sql);
    // No requests and no orders, the numbering from 1 again.
    Q_INVOKABLE bool vaciar();

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();

private:
    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
    QString m_cuenta;
    QString m_error;
};
