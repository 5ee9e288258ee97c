#pragma once

#include "ClaveEnMemoria.h"
#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class AlmacenClaves;
class QSqlError;

// The stations with a Raspberry Pi collector: their tables, roles and keys.
// A key is made on this PC and kept only in its credential store; the server
// receives its SCRAM verifier alone. Every operation is synchronous, on the
// model's own connection.
class ModeloRaspberry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea las estaciones al abrir Administración")

    Q_PROPERTY(QVariantList pis READ pis NOTIFY cambio)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY cambio)
    Q_PROPERTY(bool mensajeEsError READ mensajeEsError NOTIFY cambio)

public:
    // Without `leerAlCrear` nothing is read until actualizar.
    ModeloRaspberry(const ConexionBd &conexion, ProveedorContrasena contrasena, AlmacenClaves *almacen,
                    QObject *parent = nullptr, bool leerAlCrear = true);
    ~ModeloRaspberry() override;

    QVariantList pis() const { return m_pis; }
    QString mensaje() const { return m_mensaje; }
    bool mensajeEsError() const { return m_mensajeEsError; }

    Q_INVOKABLE void actualizar();
    Q_INVOKABLE bool crearPi(const QString &estacion);
    Q_INVOKABLE QString verClave(const QString &estacion);
    Q_INVOKABLE bool cambiarClave(const QString &estacion);
    Q_INVOKABLE bool agregarColumna(const QString &estacion, const QString &nombre, const QString &tipo);

Q_SIGNALS:
    void cambio();

private:
    struct Existencia
    {
        bool consultada = false;
        bool estacion = false;
        bool rol = false;
    };

    QSqlDatabase bd() const;
    bool asegurarConexion();
    bool leerConReintento();
    // Replaces the list when both reads succeed; otherwise says why in
    // `error` and leaves it.
    bool leerEstaciones(QSqlError *error = nullptr);
    bool conexionPerdida(const QSqlError &error) const;
    Existencia existePi(const QString &estacion);
    void fijarMensaje(const QString &texto, bool esError);
    void mostrarErrorSql(const QSqlError &error);
    // A failure of a statement that carried a secret, with its SQLSTATE.
    void mostrarErrorSql(const QString &textoBd, const QString &codigo);
    QString textoErrorSecreto(const QString &textoBd, const QString &codigo) const;
    QString estacionValida(const QString &estacion);
    void marcarClaveEnLlavero(const QString &estacion, bool hay);
    // Sends the verifier of a Pi's new key with the station's id as $1 and
    // $2, and wipes it.
    bool enviarVerificador(const QString &sql, const QString &id, const ClaveEnMemoria &clave, QString *error,
                           QString *codigo);

    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    AlmacenClaves *m_almacen;
    QString m_nombreConexion;
    QVariantList m_pis;
    QHash<QString, bool> m_clavesEnLlavero;
    QString m_mensaje;
    bool m_mensajeEsError = false;
    // The message is a refresh's failure to read, which the next refresh
    // that reads takes back: it says nothing of what the person did.
    bool m_mensajeDeLectura = false;
};
