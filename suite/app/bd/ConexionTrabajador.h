#pragma once

#include "ClaveEnMemoria.h"
#include "ConexionBd.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>

class QSqlError;
class QTimer;

// The named connection of a worker that runs on a thread of its own, and
// what keeps it: the password's wiped copy, the statement time-out, the probe
// of the section's step and right, the state the section shows, and the
// back-off between reopenings. A child of its worker, so it lives on the
// worker's thread; the worker forwards its two signals as its own.
class ConexionTrabajador : public QObject
{
    Q_OBJECT

public:
    // What differs between the sections that use it.
    struct Seccion
    {
        QString sinConexion;     // the state's text while the connection is reopened
        QString claseFaltaPaso;  // the state of a base without the section's step
        QString faltaPaso;       // and its text
        QString registro;        // the name in the warning log; empty logs nothing
    };

    // `reintento` is the worker's single-shot timer whose time-out retries; a
    // back-off restarts it, a rejected account stops it.
    ConexionTrabajador(ConexionBd bd, QString nombre, Seccion seccion, QTimer *reintento, QObject *parent);
    ~ConexionTrabajador() override;

    static const QString kClaseOk;
    static const QString kClaseSinConexion;
    static const QString kClaseSinPermiso;
    static QString textoSinPermisoSeccion();

    // Before the move to the worker's thread. The copy shares no data with the
    // argument, so the wipe never reaches the caller's text.
    void fijarContrasena(const QString &contrasena);
    // Removes the connection, then wipes the password: the driver holds a
    // reference to it until its connection goes.
    void cerrar();

    QSqlDatabase base() const { return QSqlDatabase::database(m_nombre, false); }
    bool abierta() const;
    bool rechazada() const { return m_rechazada; }
    bool revisada() const { return m_revisada; }

    // Opens the connection when it is not open. A refused login ends every
    // retry and is told once with cuentaRechazada; any other failure loses
    // the connection and schedules the next try.
    bool asegurarConexion();
    void quitarConexion();
    // Whether the error, or the connection itself when the error carries no
    // SQLSTATE, says the server is gone.
    bool conexionCaida(const QSqlError &error);
    void perderConexion(const QString &detalle = QString());
    // Drops the connection and the right's probe and forgets the back-off; the
    // worker then opens and probes again at once.
    void soltar();

    // One yes or no of the probe; empty when the question failed.
    std::optional<bool> preguntar(const QString &sql, const QVariantList &valores, QSqlError *error);
    // Whether the function with that signature exists: the section's step.
    std::optional<bool> existeFuncion(const QString &firma, QSqlError *error);
    void faltaPaso();
    void falloAlRevisar(const QSqlError &error);
    void revisionHecha();
    void negarPermiso(const QString &mensaje);

    void fijarEstado(const QString &clase, const QString &mensaje);
    const QString &claseEstado() const { return m_claseEstado; }
    // The state's text where it closes the section (no right, a missing
    // step), else `texto`.
    QString mensajeSegunEstado(const QString &texto) const;

    void programarReintento();
    void reiniciarEsperas() { m_paso = 0; }
    int ultimaEsperaMs() const { return m_ultimaEsperaMs; }
    void fijarEsperaSentencia(int ms) { m_esperaSentenciaMs = ms; }
    // Only for tests: the retry runs at `escala` times the back-off.
    void fijarEscalaEsperas(double escala) { m_escala = escala; }

Q_SIGNALS:
    void estado(const QString &clase, const QString &mensaje);
    void cuentaRechazada();

private:
    ConexionBd m_bd;
    ClaveEnMemoria m_contrasena;
    QString m_nombre;
    Seccion m_seccion;
    QTimer *m_reintento;
    bool m_rechazada = false;
    bool m_revisada = false;
    int m_paso = 0;
    int m_ultimaEsperaMs = 0;
    int m_esperaSentenciaMs = 5000;
    double m_escala = 1.0;
    QString m_claseEstado;
    QString m_mensajeEstado;
};
