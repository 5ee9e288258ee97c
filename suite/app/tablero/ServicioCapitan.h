#pragma once

#include "ConexionBd.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The line captain's changes on the TV board: each one asks for the captain's
// own password and runs on the service's own connection.
class ServicioCapitan : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea el servicio del capitán")

    Q_PROPERTY(QString mensaje READ mensaje NOTIFY mensajeChanged)

public:
    ServicioCapitan(const ConexionBd &conexion, const QString &contrasena, QObject *parent = nullptr);
    ~ServicioCapitan() override;

    QString mensaje() const { return m_mensaje; }

    // While not empty every change is refused with this text.
    QString bloqueoEscritura;

Q_SIGNALS:
    void mensajeChanged();
    void cambioHecho();

private:
    void fijarMensaje(const QString &texto);
    // True, with the refusal as the message, while writes are blocked.
    bool avisarBloqueo();

    ConexionBd m_conexion;
    QString m_contrasena;
    QString m_nombreConexion;
    QString m_mensaje;
};
