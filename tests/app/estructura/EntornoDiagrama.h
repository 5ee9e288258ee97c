#pragma once

#include "EntornoQmlSuite.h"
#include "estructura/EditorEstructura.h"
#include "estructura/ModeloEstructura.h"

#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;

// The diagram screen under Qt Quick Test with the real catalogue: a small
// schema with foreign keys on the test server, read by a real model whose
// positions file lives in a folder of this run. The session opened no
// section; the screen is handed a recording stand-in for what it asks of it,
// and a real structure editor whose changes refresh the model, as the
// session wires them.
class EntornoDiagrama : public EntornoQmlSuite
{
    Q_OBJECT
    Q_PROPERTY(ModeloEstructura *modelo READ modelo CONSTANT)
    Q_PROPERTY(EditorEstructura *editor READ editor CONSTANT)

public:
    EntornoDiagrama();
    ~EntornoDiagrama() override;

    ModeloEstructura *modelo() const { return m_modelo.get(); }
    EditorEstructura *editor() const { return m_editor.get(); }

    // Reads the catalogue and waits for the answer; false when it failed.
    Q_INVOKABLE bool leer();
    // Forgets the positions saved on this PC.
    Q_INVOKABLE void olvidarPosiciones();
    // The password the model is given: the right one, or a wrong one.
    Q_INVOKABLE void contrasenaErronea(bool erronea);

protected:
    void prepararMotor(QQmlEngine *motor) override;
    void terminar() override;

private:
    std::unique_ptr<ModeloEstructura> m_modelo;
    std::unique_ptr<EditorEstructura> m_editor;
    bool m_erronea = false;
};
