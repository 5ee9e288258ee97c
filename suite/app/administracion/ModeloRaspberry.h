#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

class AlmacenClaves;

// The stations with a Raspberry Pi collector: their tables, roles and keys.
// The keys are kept in the credential store.
class ModeloRaspberry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea las estaciones al abrir Administración")

    Q_PROPERTY(QString mensaje READ mensaje NOTIFY cambio)

public:
    ModeloRaspberry(const ConexionBd &conexion, ProveedorContrasena contrasena, AlmacenClaves *almacen,
                    QObject *parent = nullptr);
    ~ModeloRaspberry() override;

    QString mensaje() const { return m_mensaje; }

    Q_INVOKABLE void actualizar();

Q_SIGNALS:
    void cambio();

private:
    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    AlmacenClaves *m_almacen;
    QString m_nombreConexion;
    QString m_mensaje;
};
