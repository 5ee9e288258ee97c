#pragma once

#include "ClaveEnMemoria.h"
#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class AlmacenClaves;
class CancelacionSentencia;
class QSqlError;
class TrabajadorBd;
struct ResultadoBd;

// The stations with a Raspberry Pi collector: their tables, roles and keys.
// A key is made on this PC and kept only in its credential store; the server
// receives its SCRAM verifier alone. The list is read on a thread of its own;
// every operation is synchronous, on the model's own connection, and reads
// the list again there to show its outcome.
class ModeloRaspberry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea las estaciones al abrir Administración")

    Q_PROPERTY(QVariantList pis READ pis NOTIFY cambio)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY cambio)
    Q_PROPERTY(bool mensajeEsError READ mensajeEsError NOTIFY cambio)
    // The message is why the last read of the list failed (the cards are
    // those read before), not the outcome of a person's action.
    Q_PROPERTY(bool mensajeDeLectura READ mensajeDeLectura NOTIFY cambio)
    // The first read is on its way: an empty list says nothing yet.
    Q_PROPERTY(bool leyendo READ leyendo NOTIFY cambio)

public:
    // Without `leerAlCrear` nothing is read until actualizar.
    ModeloRaspberry(const ConexionBd &conexion, ProveedorContrasena contrasena, AlmacenClaves *almacen,
                    QObject *parent = nullptr, bool leerAlCrear = true);
    ~ModeloRaspberry() override;

    QVariantList pis() const { return m_pis; }
    QString mensaje() const { return m_mensaje; }
    bool mensajeEsError() const { return m_mensajeEsError; }
    bool mensajeDeLectura() const { return m_mensajeDeLectura && !m_mensaje.isEmpty(); }
    bool leyendo() const { return !m_aparte.isNull() && !m_leida; }
    // A read of actualizar is on its way and its answer will count.
    bool lecturaEnCamino() const { return !m_aparte.isNull(); }

    // Reads the list on a thread of its own over a connection of its own;
    // the answer is taken in a later turn of the event loop. A station
    // locked by another session's change waits up to the shared bound,
    // which the window should not. A read made here meanwhile (after an
    // operation) is newer: the thread's statement is then cancelled and its
    // late answer dropped.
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
    struct Lectura;

    QSqlDatabase bd() const;
    bool asegurarConexion();
    // Both statements over `db`, of whichever thread runs it; a raised
    // `cancelacion` stops it before the next statement.
    static Lectura leer(const QSqlDatabase &db, const CancelacionSentencia *cancelacion = nullptr);
    // The list as read, each station told whether this PC keeps its key.
    void tomar(const Lectura &leida);
    void leerAparte(bool reintento);
    // `reintento`: the read was already the one retry after a lost connection.
    void aplicarAparte(const ResultadoBd &resultado, const Lectura &leida, bool reintento);
    // Reads again over the model's own connection, in this thread.
    void leerEstaciones();
    void soltarAparte();
    bool conexionPerdida(const QSqlError &error) const;
    Existencia existePi(const QString &estacion);
    // `deLectura`: the text is why the last read of the list failed.
    void fijarMensaje(const QString &texto, bool esError, bool deLectura = false);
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
    // An answer, good or bad, has come since the model was made.
    bool m_leida = false;
    // The read apart whose answer will count; empty once it came or was let go.
    QPointer<TrabajadorBd> m_aparte;
};
