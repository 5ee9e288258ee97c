#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>
#include <QSemaphore>
#include <QString>

#include <memory>

class QQmlEngine;

// What the office screens' tests reach besides the screens: a real session on
// a settings file of its own, a company base on the test server with a
// department account and one with a provisional password, and a local base
// that takes one known account. Each QML file gets a fresh session.
class EntornoOficina : public EntornoQmlSuite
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

public:
    EntornoOficina();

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
    // A save under way, counted as the sheet's are, until soltarGuardado.
    Q_INVOKABLE void retenerGuardado();
    Q_INVOKABLE void soltarGuardado();

protected:
    void prepararMotor(QQmlEngine *motor) override;

private:
    QString m_usuario;
    QString m_provisional;
    QString m_capitan;
    QSemaphore m_guardado;
};
