#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"
#include "TrabajadorBd.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

class QSqlDatabase;
class QSqlQuery;
class QTimer;

// The production requests: pieces the office needs now, sent to the shop-floor
// TV without touching the applied plan. Each one is a row of scada.solicitud
// with an order of its own ("SOL-0007"). Read at once and every 10 s on a
// thread of its own, so that a table held elsewhere or a link that stops
// answering never stops the window; created, changed and cancelled on the
// model's own connection; the captain assigns them on the TV board, never
// here.
class ModeloSolicitudes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea las solicitudes al abrir Asignaciones")

    Q_PROPERTY(QVariantList solicitudes READ solicitudes NOTIFY solicitudesChanged)
    Q_PROPERTY(QVariantList lineas READ lineas NOTIFY solicitudesChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY mensajeChanged)
    Q_PROPERTY(bool sinDatos READ sinDatos NOTIFY sinDatosChanged)

public:
    ModeloSolicitudes(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent = nullptr);
    ~ModeloSolicitudes() override;

    QVariantList solicitudes() const { return m_solicitudes; }
    QVariantList lineas() const { return m_lineas; }
    QString mensaje() const { return m_mensaje; }
    bool sinDatos() const { return m_sinDatos; }
    const QString &nombreConexion() const { return m_nombreConexion; }
    // Whether a refresh is still reading.
    bool leyendo() const { return !m_lectura.isNull(); }

    Q_INVOKABLE bool crear(const QString &pieza, int cantidad, int linea);
    Q_INVOKABLE bool editar(qlonglong id, const QString &pieza, int cantidad, int linea);
    Q_INVOKABLE bool cancelar(qlonglong id);
    Q_INVOKABLE void actualizar();

    // Set before cuentaRechazada is emitted; the session looks at it right
    // after construction, when the first refresh may already have failed.
    bool rechazada = false;
    // While not empty, every change of a request is refused with this text.
    QString bloqueoEscritura;

Q_SIGNALS:
    void solicitudesChanged();
    void mensajeChanged();
    void sinDatosChanged();
    void cuentaRechazada();

private:
    struct Lectura;
    void soltarLectura();
    void tomarLectura(const ResultadoBd &resultado, const Lectura &lectura);
    // Shows a refresh's failure; the next good refresh clears it.
    void avisarLectura(const QString &texto);
    void fijarMensaje(const QString &texto);
    // True, with the refusal as the message, while writes are blocked.
    bool avisarBloqueo();
    bool asegurarConexion();
    // Whether the tables are there, saying why not: "Sin datos" for a base
    // without them, the cause for a catalogue that did not answer.
    bool hayTablas();
    // A read that failed, in the Suite's words (a connection that ended
    // without an error of its own reads as lost).
    QString textoDeFallo(const QSqlError &fallo) const;
    bool validar(const QString &pieza, int cantidad, int linea);
    // Inside the caller's transaction: locks the request's row and says
    // whether it may still be changed, giving its order's name.
    bool bloquearSolicitud(qlonglong id, QString *orden);
    // Rolls the open transaction back and shows why.
    bool fallar(const QString &texto);
    // Opens the write's transaction, saying why when it cannot.
    bool empezar();
    // The same, with the request's row locked (see bloquearSolicitud).
    bool empezarConSolicitud(qlonglong id, QString *orden);
    // One bound statement of the open transaction; on failure rolls back and
    // shows why (`siDuplicada` for a unique key already taken, when given).
    bool escribir(QSqlQuery &q, const QString &sql, const QVariantList &valores, const QString &siDuplicada = {});
    // Commits, shows `aviso` and reads the list again.
    bool confirmar(QSqlQuery &q, const QString &aviso);
    void fijarSinDatos(bool valor);

    ConexionBd m_conexion;
    ProveedorContrasena m_contrasena;
    QString m_nombreConexion;
    QVariantList m_solicitudes;
    QVariantList m_lineas;
    QString m_mensaje;
    bool m_sinDatos = false;
    QTimer *m_temporizador = nullptr;
    // The refresh in course; it goes by itself once it answered or was let go.
    QPointer<TrabajadorBd> m_lectura;
    QString m_avisoLectura;
};
