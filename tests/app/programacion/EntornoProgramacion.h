#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>
#include <QString>

#include <QHash>

#include <memory>

class QQmlEngine;
class QQuickItem;
class ModeloTablero;

// What the dashboard editor's tests reach besides the screens: the model's
// recording double (type ModeloTableroPrueba of module PruebasProgramacion),
// the embedded fonts, and, for the run against the real model, a company base
// on the test server with an account that may edit dashboards, one stored
// dashboard and a session logged in as that account.
class EntornoProgramacion : public EntornoQmlSuite
{
    Q_OBJECT
    Q_PROPERTY(qlonglong dashboardId MEMBER m_dashboardId CONSTANT)

public:
    // The base, the account, the stored dashboard and the session; the
    // error's text, empty when all is there.
    Q_INVOKABLE QString prepararEmpresa();
    // Deletes an item at once, not at the next turn of the event loop.
    Q_INVOKABLE void destruirYa(QObject *objeto) { delete objeto; }
    // The window goes to the background and comes back: a drag in progress
    // loses its grab without a release.
    Q_INVOKABLE void desactivarVentana(QQuickItem *item);
    // An editor model of its own on the base of prepararEmpresa, started:
    // "lista" may edit dashboards and read two collector tables of schema
    // pi; "mira" belongs to a department that may only view dashboards.
    // Null when the base or the account could not be made.
    Q_INVOKABLE QObject *modeloDeCuenta(const QString &cual);

    // Another login of the editing department saves that dashboard first, so
    // that the editor's next save finds a newer version; the error's text.
    Q_INVOKABLE QString guardarComoOtraCuenta(qlonglong id);

protected:
    void prepararMotor(QQmlEngine *motor) override;
    void terminar() override;

private:
    qlonglong m_dashboardId = 0;
    // The account that edits, and whether the current session entered with it.
    void entrarComo(const QString &cuenta);
    QString m_cuenta;
    bool m_sesionEntro = false;
    QHash<QString, ModeloTablero *> m_modelosCuenta;
};
