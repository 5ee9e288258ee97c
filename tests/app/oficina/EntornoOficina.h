#pragma once

#include "EntornoQml.h"

#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;
class QTemporaryDir;
class BaseDePrueba;
class ProveedorLocalPrueba;
class Sesion;
struct Configuracion;

// What the office screens' tests reach besides the screens: a real session on
// a settings file of its own, a company base on the test server with a
// department account and one with a provisional password, and a local base
// that takes one known account. Each QML file gets a fresh session.
class EntornoOficina : public EntornoQml
{
    Q_OBJECT
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(int puerto READ puerto CONSTANT)
    Q_PROPERTY(QString base READ base CONSTANT)
    Q_PROPERTY(QString usuario MEMBER m_usuario CONSTANT)
    Q_PROPERTY(QString provisional MEMBER m_provisional CONSTANT)
    Q_PROPERTY(QString capitan MEMBER m_capitan CONSTANT)
    Q_PROPERTY(QString clave READ clave CONSTANT)
    Q_PROPERTY(QString usuarioLocal READ usuarioLocal CONSTANT)
    Q_PROPERTY(QString claveLocal READ contrasenaLocal CONSTANT)
    Q_PROPERTY(QString error MEMBER m_error CONSTANT)

public:
    EntornoOficina();
    ~EntornoOficina() override;

    QString host() const;
    int puerto() const;
    QString base() const;
    QString clave() const;
    static QString usuarioLocal() { return QStringLiteral("planta_local"); }
    static QString contrasenaLocal() { return QStringLiteral("clave-local-de-prueba"); }

    // A stored company connection as the settings dialog leaves it, with the
    // password kept in the store (none when empty), then the session's start.
    Q_INVOKABLE void arrancarCon(const QString &host, int puerto, const QString &usuario, const QString &tls,
                                 const QString &contrasena);
    // The session's start with a local base that has no stored password.
    Q_INVOKABLE void arrancarSinCuentaLocal();
    // A new installation: no settings file at all.
    Q_INVOKABLE void olvidarAjustes();
    // Marks the provisional account as still holding its provisional password.
    Q_INVOKABLE bool marcarProvisional();
    // Opening the local base to the network takes this long from now on.
    Q_INVOKABLE void fijarEsperaRed(int ms);

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();

private:
    void nuevaSesion();

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
    ProveedorLocalPrueba *m_proveedor = nullptr;
    QString m_ini;
    QString m_usuario;
    QString m_provisional;
    QString m_capitan;
    QString m_error;
};
