#pragma once

#include "ConexionBd.h"
#include "dashboards/ModeloNodosTablero.h"
#include "dashboards/Cable.h"
#include "dashboards/Documento.h"

#include <QObject>
#include <QQmlEngine>
#include <QList>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

// The dashboards of one base, as their editor or as the viewer of the published
// ones. Every database request goes to the model's worker thread.
class ModeloTablero : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea los dashboards al abrir su sección")

    Q_PROPERTY(bool ocupado READ ocupado NOTIFY ocupadoChanged)
    Q_PROPERTY(bool hayCambios READ hayCambios NOTIFY hayCambiosChanged)
    Q_PROPERTY(qint64 abiertoId READ abiertoId NOTIFY abiertoChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY estadoChanged)
    Q_PROPERTY(QString nombreBase READ nombreBase CONSTANT)
    Q_PROPERTY(ModeloNodosTablero *nodos READ nodos CONSTANT)
    Q_PROPERTY(QVariantList cables READ cables NOTIFY cablesChanged)
    Q_PROPERTY(QVariantList paginas READ paginas NOTIFY paginasChanged)
    Q_PROPERTY(QVariantList catalogo READ catalogo CONSTANT)

public:
    ModeloTablero(const ConexionBd &conexion, const QString &contrasena, bool local, bool vista,
                  const QString &nombreBase, QObject *parent = nullptr);
    ~ModeloTablero() override;

    bool ocupado() const { return m_ocupado; }
    bool hayCambios() const { return m_hayCambios; }
    qint64 abiertoId() const { return m_abiertoId; }
    QString mensaje() const { return m_mensaje; }
    QString nombreBase() const { return m_nombreBase; }
    bool vista() const { return m_vista; }
    bool local() const { return m_local; }
    ModeloNodosTablero *nodos() const { return m_nodos; }
    QVariantList cables() const { return m_cables; }
    QVariantList paginas() const { return m_paginas; }
    // Built anew from the registry on every read.
    QVariantList catalogo() const;
    // Everything the properties panel shows of one block; empty for an unknown id.
    Q_INVOKABLE QVariantMap nodo(const QString &id) const;

    // The open document as the rows and cables hold it now.
    tablero::Documento documentoActual() const;
    const QList<tablero::Cable> &cablesDocumento() const { return m_cablesDocumento; }

    // Once: starts the worker thread and asks for the list.
    void iniciar();
    // Quits the worker thread and waits for it.
    void detener();

    Q_INVOKABLE void refrescarLista();

    // The local server restarted under the worker: only the worker's own
    // thread may close its connection, so it is asked through a signal; its
    // next read opens the connection again.
    void reconectar() { Q_EMIT reconexionPedida(); }

Q_SIGNALS:
    void reconexionPedida();
    void ocupadoChanged();
    void hayCambiosChanged();
    void abiertoChanged();
    void estadoChanged();
    void cablesChanged();
    void paginasChanged();
    void aviso(const QString &texto, bool bien);
    void cuentaRechazada();

private:
    // The lists of cables and pages from the rows, replaced (and signalled)
    // only when they differ, so the screens do not redraw what stayed.
    void reconstruirListas();

    ConexionBd m_conexion;
    QString m_contrasena;
    bool m_local;
    bool m_vista;
    QString m_nombreBase;
    QString m_nombreConexion;
    QThread m_hilo;
    bool m_iniciado = false;
    bool m_detenido = false;
    bool m_ocupado = false;
    bool m_hayCambios = false;
    qint64 m_abiertoId = 0;
    QString m_mensaje;
    ModeloNodosTablero *m_nodos;
    QList<tablero::Cable> m_cablesDocumento;
    QVariantList m_cables;
    QVariantList m_paginas;
};
