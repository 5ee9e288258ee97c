#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QObject>
#include <QSqlDatabase>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSqlError;
class QSqlQuery;

// Structure changes of one base (tables, columns, foreign keys) through its
// own connection, with the password of whichever hook is set. Each call opens
// the connection, runs one transaction and removes the connection again, so
// nothing stays open between the dialog's calls. A destructive change first
// says what would stop working and waits for the same call confirmed.
class EditorEstructura : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea el editor de la estructura")

    Q_PROPERTY(QString mensaje READ mensaje NOTIFY cambio)
    Q_PROPERTY(bool pideConfirmar READ pideConfirmar NOTIFY cambio)

public:
    explicit EditorEstructura(const ConexionBd &conexion, QObject *parent = nullptr);
    ~EditorEstructura() override;

    QString mensaje() const { return m_mensaje; }
    bool pideConfirmar() const { return m_pideConfirmar; }

    // The local base's password; else the administrator's (the changes then
    // run as scada_owner); else the department account's. The first one set
    // decides.
    ProveedorContrasena contrasenaLocal;
    ProveedorContrasena contrasenaAdmin;
    ProveedorContrasena contrasenaDepartamento;
    // Runs between holding the tables a change names and judging them (tests).
    std::function<void(QSqlDatabase)> trasBloquear;

    // Keys are "esquema.tabla"; a key without schema (or with a leading '.')
    // names a table of scada.
    Q_INVOKABLE bool crearTabla(const QString &nombre, const QString &pk, const QString &tipoPk);
    Q_INVOKABLE bool renombrarColumna(const QString &tabla, const QString &de, const QString &a, bool confirmado);
    Q_INVOKABLE bool quitarColumna(const QString &tabla, const QString &columna, bool confirmado);
    Q_INVOKABLE bool quitarTabla(const QString &tabla, bool confirmado);
    Q_INVOKABLE bool conectar(const QString &tabla, const QString &columna, const QString &tablaDestino,
                              const QString &columnaDestino);
    Q_INVOKABLE bool desconectar(const QString &tabla, const QString &columna, bool confirmado);

    static bool nombreValido(const QString &nombre);
    // Schema and table of a key, both valid names; false otherwise.
    static bool separarTabla(const QString &clave, QString *esquema, QString *tabla);
    static QString avisoDeUsos(const QString &tabla, const QString &columna, const QString &accion);
    static QString avisoDeRaspberry(const QStringList &roles, const QString &accion);
    static QString textoError(const QSqlError &error);
    static QString textoErrorTabla(const QSqlError &error);

Q_SIGNALS:
    void cambio();
    void estructuraCambiada();

private:
    using Cuerpo = std::function<bool(QSqlQuery &)>;
    // The existing tables a body changes, quoted, held and judged before it
    // runs; what it says when one of them is not there, and, when not empty,
    // what it says in place of the judgement's refusal.
    struct Tablas
    {
        QStringList nombres;
        QString textoFalta;
        QString textoRechazo;
    };

    bool enTransaccion(const Tablas &tablas, const Cuerpo &cuerpo);
    bool avisar(const QString &tabla, const QString &columna, const QString &accion, bool confirmado);
    bool revisarDueno(QSqlQuery &q, const QString &esquema, const QString &tabla);
    bool esquemaDeLaSuite(QSqlQuery &q, const QString &esquema);
    void fijarRevisionFallida(const QSqlError &error);
    // Nothing when the catalogue gave no answer (q.lastError() says why): a
    // change never takes a failed look for a table or column that is not
    // there.
    static std::optional<bool> tablaExiste(QSqlQuery &q, const QString &esquema, const QString &tabla);
    static std::optional<bool> columnaExiste(QSqlQuery &q, const QString &esquema, const QString &tabla,
                                             const QString &columna);
    void fijarMensaje(const QString &texto, bool pide);
    void fijarErrorTabla(const QSqlError &error);

    ConexionBd m_conexion;
    QString m_nombreConexion;
    QString m_mensaje;
    bool m_pideConfirmar = false;
};
