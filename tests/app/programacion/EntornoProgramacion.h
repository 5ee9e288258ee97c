#pragma once

#include "EntornoQml.h"

#include <QObject>
#include <QString>

#include <QHash>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QTemporaryDir;
class BaseDePrueba;
class Sesion;
struct Configuracion;
class ModeloTablero;

// What the dashboard editor's tests reach besides the screens: the model's
// recording double (type ModeloTableroPrueba of module PruebasProgramacion),
// the embedded fonts, and, for the run against the real model, a company base
// on the test server with an account that may edit dashboards, one stored
// dashboard and a session logged in as that account.
class EntornoProgramacion : public EntornoQml
{
    Q_OBJECT
    Q_PROPERTY(qlonglong dashboardId MEMBER m_dashboardId CONSTANT)
    // Requests the engine tried to send: the network refuses and counts them,
    // so a name read as markup that fetches a picture shows up here.
    Q_PROPERTY(int pedidosRed READ pedidosRed)

public:
    EntornoProgramacion();
    ~EntornoProgramacion() override;

    // The base, the account, the stored dashboard and the session; the
    // error's text, empty when all is there.
    Q_INVOKABLE QString prepararEmpresa();
    // Deletes an item at once, not at the next turn of the event loop.
    Q_INVOKABLE void destruirYa(QObject *objeto) { delete objeto; }
    // The window goes to the background and comes back: a drag in progress
    // loses its grab without a release.
    Q_INVOKABLE void desactivarVentana(QQuickItem *item);
    static int pedidosRed();
    // An editor model of its own on the base of prepararEmpresa, started:
    // "lista" may edit dashboards and read two collector tables of schema
    // pi; "mira" belongs to a department that may only view dashboards.
    // Null when the base or the account could not be made.
    Q_INVOKABLE QObject *modeloDeCuenta(const QString &cual);

    // Another login of the editing department saves that dashboard first, so
    // that the editor's next save finds a newer version; the error's text.
    Q_INVOKABLE QString guardarComoOtraCuenta(qlonglong id);

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();

private:
    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
    qlonglong m_dashboardId = 0;
    // The account that edits, and whether the current session entered with it.
    void entrarComo(const QString &cuenta);
    QString m_cuenta;
    bool m_sesionEntro = false;
    QHash<QString, ModeloTablero *> m_modelosCuenta;
};
