#pragma once

#include "ConexionBd.h"
#include "ProveedorContrasena.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

class QTimer;

// The catalogue of the tables of one base, read on a reader thread and
// refreshed on a single-shot timer.
class ModeloEstructura : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea la estructura al abrir su sección")

    Q_PROPERTY(QString mensaje READ mensaje NOTIFY estadoChanged)

public:
    ModeloEstructura(const QString *rutaIni, int intervaloMs, QObject *parent = nullptr);
    ~ModeloEstructura() override;

    QString mensaje() const { return m_mensaje; }

    Q_INVOKABLE void actualizar();

    // The password of every catalogue read.
    ProveedorContrasena proveedorContrasena;
    // With enLocal the catalogue is read through bd; otherwise through the
    // company connection stored in the settings file.
    ConexionBd bd;
    bool enLocal = false;

    // The local server restarted under the worker: only the worker's own
    // thread may close its connection, so it is asked through a signal; its
    // next read opens the connection again.
    void reconectar() { Q_EMIT reconexionPedida(); }

Q_SIGNALS:
    void reconexionPedida();
    void estadoChanged();

private:
    const QString *m_rutaIni;
    QString m_mensaje;
    QTimer *m_temporizador;
};
