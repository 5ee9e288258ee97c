#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>

class QTimer;

// The block canvas of the assignment plans: one plan open as a program graph,
// re-evaluated every 10 s against the company tables, with an offline copy for
// when the base cannot be reached. The Laboratorio's simulations derive from it.
class ModeloLienzo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea el lienzo al abrir Asignaciones")

    Q_PROPERTY(QString mensaje READ mensaje NOTIFY mensajeChanged)

public:
    ModeloLienzo(const ConexionBd &conexion, const QString &contrasena, QObject *parent = nullptr,
                 bool conectarYa = true);
    ~ModeloLienzo() override;

    QString mensaje() const { return m_mensaje; }

    // Installs the provider of every later connection and wipes the password
    // copied at construction.
    void setProveedorContrasena(ProveedorContrasena proveedor);
    void setCopiaLocal(const QString &nombre);

    // Set before cuentaRechazada is emitted.
    bool rechazada = false;
    // The plant clock; empty means the PC clock.
    std::function<QDateTime()> reloj;
    // While not empty, applying a plan is refused with this text.
    QString bloqueoEscritura;

public Q_SLOTS:
    virtual void recalcular();

Q_SIGNALS:
    void mensajeChanged();
    void cuentaRechazada();

protected:
    void fijarMensaje(const QString &texto);
    // True, with the refusal as the message, while writes are blocked.
    bool avisarBloqueo();

    ConexionBd m_conexion;
    QString m_contrasena;
    QString m_nombreConexion;
    ProveedorContrasena m_proveedorContrasena;
    QString m_copiaLocal;
    QDateTime m_reintentoDesde;
    QTimer *m_temporizador;

private:
    QString m_mensaje;
};
