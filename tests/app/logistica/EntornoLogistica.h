#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>
#include <QString>

#include <memory>

class CandadoPrueba;
class ModeloLienzo;
class ProxyDetenible;

class QQmlEngine;

// What the requests screen's tests reach besides the screen: a session logged
// in to a small plant on the test server, with Asignaciones open, and the
// plant's rows to change between cases.
class EntornoLogistica : public EntornoQmlSuite
{
    Q_OBJECT

public:
    EntornoLogistica();

    ~EntornoLogistica() override;

    // No requests and no orders, the numbering from 1 again.
    Q_INVOKABLE bool vaciar();
    // Another session holds the table whole until desocupar; false when it
    // could not take it.
    Q_INVOKABLE bool ocupar(const QString &tabla);
    Q_INVOKABLE void desocupar();
    // A canvas model made now as the session makes it when Asignaciones is
    // entered; with `sinServidor` it reaches the base through a relay that
    // refuses, as a stopped server, until servidorDeVuelta. It lives until
    // the next one is made.
    Q_INVOKABLE QObject *lienzoNuevo(bool sinServidor);
    Q_INVOKABLE void servidorDeVuelta();

protected:
    void prepararMotor(QQmlEngine *motor) override;

private:
    QString m_cuenta;
    std::unique_ptr<CandadoPrueba> m_candado;
    std::unique_ptr<ProxyDetenible> m_relevo;
    std::unique_ptr<ModeloLienzo> m_lienzo;
};
