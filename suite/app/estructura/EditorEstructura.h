#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

// Structure changes of one base (tables, columns, foreign keys) through its
// own connection, with the password of whichever hook is set.
class EditorEstructura : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea el editor de la estructura")

    Q_PROPERTY(QString mensaje READ mensaje NOTIFY cambio)

public:
    explicit EditorEstructura(const ConexionBd &conexion, QObject *parent = nullptr);
    ~EditorEstructura() override;

    QString mensaje() const { return m_mensaje; }

    // The local base's password; else the administrator's (the changes then
    // run as scada_owner); else the department account's.
    ProveedorContrasena contrasenaLocal;
    ProveedorContrasena contrasenaAdmin;
    ProveedorContrasena contrasenaDepartamento;

Q_SIGNALS:
    void cambio();
    void estructuraCambiada();

private:
    ConexionBd m_conexion;
    QString m_nombreConexion;
    QString m_mensaje;
};
