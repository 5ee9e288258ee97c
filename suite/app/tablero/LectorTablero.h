#pragma once

#include "ClaveEnMemoria.h"
#include "ConexionBd.h"
#include "FilaTablero.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class CancelacionSentencia;
class FotoProvider;
class QSqlDatabase;
class QSqlQuery;
class QTimer;

// Reads the board of one folder on a thread of its own: polls the company base
// on its timer (nothing is pushed) and hands each read to the board model.
class LectorTablero : public QObject
{
    Q_OBJECT

public:
    LectorTablero(const ConexionBd &conexion, const QString &nombreConexion, FotoProvider *fotos,
                  const QString &turnoCarpeta, int intervaloMs, QObject *parent = nullptr);
    ~LectorTablero() override;

    // The company password; written by the owner before the move to the thread.
    ClaveEnMemoria contrasena;

    // Called by the owner, from its own thread, before it lets the reader's
    // thread go: no further read starts, the photo cache it points at is not
    // touched again once this returns, and the statement running now is
    // cancelled on the server from a thread of its own (a link that stopped
    // forwarding holds the cancel request too), so this never waits.
    void cancelar();
    // The same cancel of the statement, from any thread, for the worker that
    // hosts the reader and the program's end; it stays valid after the
    // reader is gone.
    const std::shared_ptr<CancelacionSentencia> &cancelacion() const { return m_cancelacion; }

public Q_SLOTS:
    void iniciar();
    void leerAhora();

Q_SIGNALS:
    void filasListas(const QList<FilaTablero> &filas);
    void estadoConexion(bool ok, const QString &error);
    void programacionLeidaCambio(const QString &turno, const QString &programacion);
    void estadoTurno(const QString &turno, bool enCurso);
    void sinDatosLeido(bool sinDatos);
    // The company refused the account; the reader has stopped for good.
    void cuentaRechazada();

private:
    QList<FilaTablero> leer(bool *ok, QString *error, bool *rechazada = nullptr);
    QList<FilaTablero> consultar(bool *ok, QString *error, bool *rechazada, bool *cerrarDespues);
    bool abrir(QString *error);
    void cerrar();
    bool ejecutar(QSqlQuery &consulta);
    void leerFotos(QSqlDatabase &db, QList<FilaTablero> &filas);

    ConexionBd m_conexion;
    QString m_nombreConexion;
    FotoProvider *m_fotos;
    int m_intervaloMs;
    QTimer *m_temporizador = nullptr;
    QString m_turno;
    QString m_programacion;
    QString m_turnoCarpeta;
    bool m_enCurso = true;
    bool m_sinDatos = false;
    bool m_detenido = false;

    // Shared with the owner's thread by cancelar(): the libpq cancel request
    // of the open connection (kept apart, so that a cancel sent late finds
    // it after the reader is gone) and the flags that tell whether a
    // statement is running. The photo cache is touched only under
    // m_candadoFotos and while not cancelled.
    std::shared_ptr<CancelacionSentencia> m_cancelacion;
    QMutex m_candadoFotos;
    std::atomic_bool m_cancelado{false};
    std::atomic_bool m_enSentencia{false};
};
