#pragma once

#include "AvisoLectura.h"
#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class CancelacionSentencia;
class QSqlDatabase;
class QSqlError;
class TrabajadorBd;
struct ResultadoBd;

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
    // A read of actualizar is on its way and its answer will count.
    Q_PROPERTY(bool leyendo READ leyendo NOTIFY cambio)
    // Why the people shown may not be the base's as it is now: the last read
    // of the directory failed. Empty once a read goes through.
    Q_PROPERTY(QString avisoLectura READ avisoLectura NOTIFY cambio)

public:
    // Without `leerAlCrear` nothing is read until actualizar.
    ModeloCuentas(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent = nullptr,
                  bool leerAlCrear = true);
    ~ModeloCuentas() override;

    QVariantList personas() const { return m_personas; }
    QStringList departamentos() const { return m_departamentos; }
    QString mensaje() const { return m_mensaje; }
    bool mensajeEsError() const { return m_mensajeEsError; }
    bool leyendo() const { return !m_aparte.isNull(); }
    QString avisoLectura() const { return m_avisoLectura.texto(); }

    // Reads the directory on a thread of its own over a connection of its
    // own; the answer is taken here in a later turn of the event loop. A
    // directory whose departments are locked by another session's change
    // waits up to the shared bound, which the window should not. A read made
    // here meanwhile (after an account operation) is newer: the thread's
    // statement is then cancelled and its late answer dropped.
    Q_INVOKABLE void actualizar();
    // The provisional password, given back once and kept nowhere; empty on failure.
    Q_INVOKABLE QString darCuenta(int trabajador, const QString &usuario);
    Q_INVOKABLE QString nuevaProvisional(int trabajador);
    Q_INVOKABLE bool quitarCuenta(int trabajador);
    Q_INVOKABLE bool cambiarDepartamento(int trabajador, const QString &departamento);
    Q_INVOKABLE bool fijarMantenimiento(int trabajador, bool si);
    // What the account column says of one person, from the map alone.
    Q_INVOKABLE QString textoCuenta(const QVariantMap &persona) const;

    const QString &nombreConexion() const { return m_nombreConexion; }

public Q_SLOTS:
    // The department list as the permissions model read it.
    void fijarDepartamentos(const QStringList &departamentos);
    // A department got a new name: the people already read follow it.
    void departamentoRenombrado(const QString &viejo, const QString &nuevo);

Q_SIGNALS:
    void cambio();
    void departamentosChanged();
    // An account operation went through: rows of the directory changed.
    void cuentaCambiada();

private:
    struct Directorio;

    bool asegurarConexion();
    // Reads again over the model's own connection, in this thread: what an
    // account operation changed is shown with its outcome.
    void leerDirectorio();
    // Both lists over `db`, of whichever thread runs it; a raised
    // `cancelacion` stops it before the next statement.
    static Directorio leer(const QSqlDatabase &db, const CancelacionSentencia *cancelacion = nullptr);
    void aplicar(const Directorio &leido);
    void tomarAparte(const ResultadoBd &resultado, const Directorio &leido);
    void soltarAparte();
    void mostrarErrorSql(const QSqlError &error);
    bool usuarioValido(const QString &usuario);
    // Runs one account function without a secret; the outcome as the
    // operations share it.
    bool ejecutarCuenta(const QString &sql, const QVariantList &valores, const QString &textoBien);
    // Runs one account function whose last value is a fresh provisional
    // password's verifier; the password, or empty.
    QString ejecutarConProvisional(const QString &sql, const QStringList &valores, const QString &textoBien);
    void terminarBien(const QString &texto);

    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    QString m_nombreConexion;
    QVariantList m_personas;
    QStringList m_departamentos;
    QString m_mensaje;
    bool m_mensajeEsError = false;
    AvisoLectura m_avisoLectura;
    // The read apart whose answer will count; empty once it came or was let go.
    QPointer<TrabajadorBd> m_aparte;
};
