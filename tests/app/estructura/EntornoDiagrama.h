#pragma once

#include "EntornoQml.h"
#include "estructura/ModeloEstructura.h"

#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QTemporaryDir;
class BaseDePrueba;
class Sesion;
struct Configuracion;

// The diagram screen under Qt Quick Test with the real catalogue: a small
// schema with foreign keys on the test server, read by a real model whose
// positions file lives in a folder of this run. The session opened no
// section; the screen is handed a recording stand-in for what it asks of it.
class EntornoDiagrama : public EntornoQml
{
    Q_OBJECT
    Q_PROPERTY(QString error MEMBER m_error CONSTANT)
    Q_PROPERTY(ModeloEstructura *modelo READ modelo CONSTANT)

public:
    EntornoDiagrama();
    ~EntornoDiagrama() override;

    ModeloEstructura *modelo() const { return m_modelo.get(); }

    // Reads the catalogue and waits for the answer; false when it failed.
    Q_INVOKABLE bool leer();
    // Forgets the positions saved on this PC.
    Q_INVOKABLE void olvidarPosiciones();
    // The password the model is given: the right one, or a wrong one.
    Q_INVOKABLE void contrasenaErronea(bool erronea);
    // A double click as the platform sends one (see EntornoEstructura).
    Q_INVOKABLE void dobleClic(QQuickItem *item, qreal x, qreal y);

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();

private:
    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
    std::unique_ptr<ModeloEstructura> m_modelo;
    QString m_ini;
    QString m_error;
    bool m_erronea = false;
};
