#pragma once

#include "ConexionBd.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class QThread;

// The machine manuals of one base. Every request goes to the worker thread;
// the model keeps the requests not yet answered, oldest first.
class ModeloManuales : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea los manuales al abrir su sección")

    Q_PROPERTY(bool ocupado READ ocupado NOTIFY ocupadoChanged)
    Q_PROPERTY(QString estado READ estado NOTIFY estadoChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY estadoChanged)
    Q_PROPERTY(QString nombreBase READ nombreBase CONSTANT)
    Q_PROPERTY(double avance READ avance NOTIFY avanceChanged)
    Q_PROPERTY(QString accion READ accion NOTIFY avanceChanged)

public:
    ModeloManuales(const ConexionBd &conexion, const QString &contrasena, const QString &nombreBase,
                   QObject *parent = nullptr);
    ~ModeloManuales() override;

    bool ocupado() const;
    QString estado() const { return m_estado; }
    QString mensaje() const { return m_mensaje; }
    QString nombreBase() const { return m_nombreBase; }
    double avance() const { return m_avance; }
    QString accion() const { return m_accion; }

    // Once: starts the worker thread and asks for the first list.
    void iniciar();
    // For good: cancels the transfers, ends the thread and answers every
    // pending upload as cancelled.
    void detener();

    Q_INVOKABLE void refrescar();

    // The local server restarted under the worker: only the worker's own
    // thread may close its connection, so it is asked through a signal; its
    // next read opens the connection again.
    void reconectar() { Q_EMIT reconexionPedida(); }

Q_SIGNALS:
    void reconexionPedida();
    void aviso(const QString &texto, bool bien);
    void resultadoSubida(bool bien, const QString &texto);
    void avanceChanged();
    void ocupadoChanged();
    void estadoChanged();
    void cuentaRechazada();

private:
    enum TipoPeticion : qint32 { Listar = 0, Abrir = 1, Subir = 2, Borrar = 3 };

    struct PeticionManual
    {
        TipoPeticion tipo = Listar;
        qint64 id = 0;
        qint64 numero = 0;
        qint64 abiertoAlPedir = 0;
    };

    bool pedir(TipoPeticion tipo, qint64 id = 0);
    void fijarAvance(double avance, const QString &accion);

    ConexionBd m_conexion;
    QString m_contrasena;
    QString m_nombreBase;
    QString m_nombreConexion;
    QThread *m_hilo;
    bool m_iniciado = false;
    bool m_detenido = false;
    QList<PeticionManual> m_pendientes;
    qint64 m_peticiones = 0;
    double m_avance = 0.0;
    QString m_accion;
    qint64 m_abriendoId = 0;
    qint64 m_abriendoNumero = 0;
    QString m_estado;
    QString m_mensaje;
};
