#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

class QTimer;

// The production requests: read at once and every 10 s, created, changed and
// cancelled on the model's own connection.
class ModeloSolicitudes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea las solicitudes al abrir Asignaciones")

    Q_PROPERTY(QString mensaje READ mensaje NOTIFY mensajeChanged)

public:
    ModeloSolicitudes(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent = nullptr);
    ~ModeloSolicitudes() override;

    QString mensaje() const { return m_mensaje; }

    Q_INVOKABLE void actualizar();

    // Set before cuentaRechazada is emitted.
    bool rechazada = false;
    // While not empty, every change of a request is refused with this text.
    QString bloqueoEscritura;

Q_SIGNALS:
    void mensajeChanged();
    void cuentaRechazada();

private:
    void fijarMensaje(const QString &texto);
    // True, with the refusal as the message, while writes are blocked.
    bool avisarBloqueo();

    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    QString m_nombreConexion;
    QString m_mensaje;
    QTimer *m_temporizador;
};
