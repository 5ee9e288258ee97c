#pragma once

#include "ClaveEnMemoria.h"
#include "ConexionBd.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

class QSqlDatabase;

// The line captain's changes on the TV board: each one asks for the captain's
// own password and runs on the service's own connection. The plant's functions
// check that password; this side only carries it, never in a statement's text.
class ServicioCapitan : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea el servicio del capitán")

    Q_PROPERTY(QString mensaje READ mensaje NOTIFY mensajeChanged)

public:
    ServicioCapitan(const ConexionBd &conexion, const QString &contrasena, QObject *parent = nullptr);
    ~ServicioCapitan() override;

    QString mensaje() const { return m_mensaje; }
    QString nombreConexion() const { return m_nombreConexion; }

    // While not empty every change is refused with this text.
    QString bloqueoEscritura;

    // Each a list of {"id", "nombre"}.
    Q_INVOKABLE QVariantList capitanes();
    // The operators of the running shift; the station does not narrow them.
    Q_INVOKABLE QVariantList operadores(const QString &estacion);
    Q_INVOKABLE QVariantList estaciones(int linea);

    Q_INVOKABLE bool reasignar(int capitan, const QString &contrasena, const QString &estacion, int trabajador,
                               const QString &motivo);
    Q_INVOKABLE bool asignarSolicitud(int capitan, const QString &contrasena, qlonglong solicitud,
                                      const QString &estacion, int trabajador);

    // What the captain reads when the base refuses a change: a wrong password,
    // a lost base, or the first line of the function's own message.
    static QString textoDeFallo(const QString &codigo, const QString &textoError, bool conexionPerdida);

Q_SIGNALS:
    void mensajeChanged();
    void cambioHecho();

private:
    void fijarMensaje(const QString &texto);
    // True, with the refusal as the message, while writes are blocked.
    bool avisarBloqueo();
    bool abrir();
    // Empty when the base did not answer.
    std::optional<bool> tablasCapitan();
    QVariantList consultarLista(const QString &sql, const QVariant &valor = {});
    bool ejecutarCambio(const QString &sql, const QStringList &valores);

    ConexionBd m_conexion;
    ClaveEnMemoria m_contrasena;
    QString m_nombreConexion;
    QString m_mensaje;
};
