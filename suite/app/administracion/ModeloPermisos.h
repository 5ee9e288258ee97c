#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

// Departments and what each may read and change, table by table and column by
// column.
class ModeloPermisos : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea los permisos al abrir Administración")

    Q_PROPERTY(QString mensaje READ mensaje NOTIFY cambio)
    Q_PROPERTY(bool hayCambios READ hayCambios NOTIFY hayCambiosChanged)

public:
    ModeloPermisos(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent = nullptr);
    ~ModeloPermisos() override;

    QString mensaje() const { return m_mensaje; }
    bool hayCambios() const { return m_hayCambios; }

    Q_INVOKABLE void actualizar();

Q_SIGNALS:
    void cambio();
    void hayCambiosChanged();
    void departamentosLeidos(const QStringList &departamentos);
    void departamentoRenombrado(const QString &viejo, const QString &nuevo);

private:
    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    QString m_nombreConexion;
    QString m_mensaje;
    bool m_hayCambios = false;
};
