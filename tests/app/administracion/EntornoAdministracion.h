#pragma once

#include "EntornoQmlSuite.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QQmlEngine;
class HistorialAvisos;
class ModeloCuentas;
class ModeloHoja;
class ModeloPermisos;
class ModeloRaspberry;
class AlmacenMemoria;
class CandadoPrueba;

// Administración's screens under Qt Quick Test with the real models on a
// company base of the test server, opened by a real administrator login. The
// directory holds one person of each kind the screens tell apart (see the
// .cpp). The session itself opened no section: the screens get the models
// from here, wired as the session wires its own.
class EntornoAdministracion : public EntornoQmlSuite
{
    Q_OBJECT
    Q_PROPERTY(QObject *cuentas READ cuentas NOTIFY modelosChanged)
    Q_PROPERTY(QObject *permisos READ permisos NOTIFY modelosChanged)
    Q_PROPERTY(QObject *personas READ personas NOTIFY modelosChanged)
    Q_PROPERTY(QObject *raspberry READ raspberry NOTIFY modelosChanged)
    Q_PROPERTY(QStringList avisos READ avisos NOTIFY modelosChanged)

public:
    EntornoAdministracion();
    ~EntornoAdministracion() override;

    QObject *cuentas() const;
    QObject *permisos() const;
    QObject *personas() const;
    QObject *raspberry() const;
    QStringList avisos() const;

    // Fresh models on the base as it is now; false (with the reason logged)
    // when they could not be made.
    Q_INVOKABLE bool reiniciar();
    // Drops the models, as the session does while it rebuilds them.
    Q_INVOKABLE void soltar();
    // A sheet of an empty directory, opened like the people sheet; it lives
    // until the models are dropped.
    Q_INVOKABLE QObject *hojaVacia();
    // A people sheet made now and not yet opened, as the session makes it;
    // it lives until the models are dropped.
    Q_INVOKABLE QObject *hojaSinAbrir();
    // A real login to the base with that user and password.
    Q_INVOKABLE bool entrar(const QString &usuario, const QString &clave);
    // Everything the message log receives between the two calls.
    Q_INVOKABLE void empezarRegistro();
    Q_INVOKABLE QString terminarRegistro();
    // A role made by the screens, dropped with the test's base.
    Q_INVOKABLE void apuntarRol(const QString &rol);
    // This run's own suffix, for names that live in the whole server.
    Q_INVOKABLE QString sufijo() const;
    // The administrator's login name.
    Q_INVOKABLE QString administrador() const { return m_admin; }
    // From now until the models are made again, each opening or closing of
    // the session's local base to the network ends the stations model's
    // connection on the server first, as the local server's restart ends its
    // connections.
    Q_INVOKABLE void cortarAlReiniciar();
    // The session's start logged in to the company base as the administrator,
    // as the program starts with a kept password; and its logout.
    Q_INVOKABLE void entrarComoAdministrador();
    Q_INVOKABLE void salirDeLaSesion();
    // A permissions model whose first read runs on its own thread, as the
    // session makes it; it lives until the models are dropped.
    Q_INVOKABLE QObject *permisosAparte();
    // An accounts model whose first read has just started, as the session's;
    // it lives until the models are dropped.
    Q_INVOKABLE QObject *cuentasAparte();
    // A stations model whose first read has just started, as the session's;
    // it lives until the models are dropped.
    Q_INVOKABLE QObject *raspberryAparte();
    // Waits for the answer of the stations' read on its way; false when it
    // did not come.
    Q_INVOKABLE bool esperarRaspberry(QObject *modelo = nullptr);
    // Another session holds the table whole until desocupar (or the models
    // are dropped); false when it could not take it.
    Q_INVOKABLE bool ocupar(const QString &tabla);
    Q_INVOKABLE void desocupar();

Q_SIGNALS:
    void modelosChanged();

protected:
    void prepararMotor(QQmlEngine *motor) override;
    void terminar() override;

private:
    std::unique_ptr<HistorialAvisos> m_historial;
    std::unique_ptr<ModeloCuentas> m_cuentas;
    std::unique_ptr<ModeloPermisos> m_permisos;
    std::unique_ptr<ModeloHoja> m_personas;
    std::unique_ptr<ModeloHoja> m_vacia;
    std::unique_ptr<ModeloHoja> m_sinAbrir;
    // The stations' keys, kept like a PC's credential store keeps them.
    std::unique_ptr<AlmacenMemoria> m_llavero;
    std::unique_ptr<ModeloRaspberry> m_raspberry;
    std::unique_ptr<ModeloPermisos> m_aparte;
    std::unique_ptr<ModeloCuentas> m_cuentasAparte;
    std::unique_ptr<ModeloRaspberry> m_raspberryAparte;
    std::unique_ptr<CandadoPrueba> m_candado;
    QString m_admin;
};
