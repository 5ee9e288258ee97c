#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>

// People of the company directory and the state of their accounts.
class ModeloCuentas : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea las cuentas al abrir Administración")

    Q_PROPERTY(QVariantList personas READ personas NOTIFY cambio)
    Q_PROPERTY(QStringList departamentos READ departamentos NOTIFY departamentosChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY cambio)
    Q_PROPERTY(bool mensajeEsError READ mensajeEsError NOTIFY cambio)

public:
    ModeloCuentas(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent = nullptr);
    ~ModeloCuentas() override;

    QVariantList personas() const { return m_personas; }
    QStringList departamentos() const { return m_departamentos; }
    QString mensaje() const { return m_mensaje; }
    bool mensajeEsError() const { return m_mensajeEsError; }

    Q_INVOKABLE void actualizar();

public Q_SLOTS:
    // The department list as the permissions model read it.
    void fijarDepartamentos(const QStringList &departamentos);
    // A department got a new name: the people already read follow it.
    void departamentoRenombrado(const QString &viejo, const QString &nuevo);

Q_SIGNALS:
    void cambio();
    void departamentosChanged();

private:
    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    QString m_nombreConexion;
    QVariantList m_personas;
    QStringList m_departamentos;
    QString m_mensaje;
    bool m_mensajeEsError = false;
};
