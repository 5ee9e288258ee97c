#pragma once

#include "ConexionBd.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

class QThread;

// The practice line: a simulated line of machines on the local base, run on
// the thread "lineaPractica". The screens only see its state.
class ControlPractica : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea la línea de práctica al abrir el Laboratorio")

    Q_PROPERTY(bool lista READ lista NOTIFY listaChanged)
    Q_PROPERTY(bool corriendo READ corriendo NOTIFY corriendoChanged)
    Q_PROPERTY(QString relojTexto READ relojTexto NOTIFY relojTextoChanged)
    Q_PROPERTY(int velocidad READ velocidad NOTIFY velocidadChanged)
    Q_PROPERTY(double demanda READ demanda NOTIFY demandaChanged)
    Q_PROPERTY(bool siguenKanban READ siguenKanban NOTIFY siguenKanbanChanged)
    Q_PROPERTY(QVariantList maquinas READ maquinas NOTIFY maquinasChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY mensajeChanged)
    Q_PROPERTY(bool reiniciando READ reiniciando NOTIFY reiniciandoChanged)

public:
    ControlPractica(const ConexionBd &conexion, const QString &contrasena, QObject *parent = nullptr,
                    int intervaloMs = 1000);
    ~ControlPractica() override;

    bool lista() const { return m_lista; }
    bool corriendo() const { return m_corriendo; }
    QString relojTexto() const { return m_relojTexto; }
    int velocidad() const { return m_velocidad; }
    double demanda() const { return m_demanda; }
    bool siguenKanban() const { return m_siguenKanban; }
    QVariantList maquinas() const { return m_maquinas; }
    QString mensaje() const { return m_mensaje; }
    bool reiniciando() const { return m_reiniciando; }

    // Starts the line's thread, once.
    void iniciarHilo();
    // Stops the line for good: returns once its thread has ended.
    void detener();

    // The local server restarted under the worker: only the worker's own
    // thread may close its connection, so it is asked through a signal; its
    // next read opens the connection again.
    void reconectar() { Q_EMIT reconexionPedida(); }

Q_SIGNALS:
    void reconexionPedida();
    void listaChanged();
    void corriendoChanged();
    void relojTextoChanged();
    void velocidadChanged();
    void demandaChanged();
    void siguenKanbanChanged();
    void maquinasChanged();
    void mensajeChanged();
    void reiniciandoChanged();

private:
    ConexionBd m_conexion;
    QString m_contrasena;
    int m_intervaloMs;
    QThread *m_hilo;
    bool m_hiloIniciado = false;
    bool m_reiniciando = false;
    bool m_ordenPendiente = false;
    bool m_lista = false;
    bool m_corriendo = false;
    QString m_relojTexto;
    int m_velocidad = 0;
    double m_demanda = 0;
    bool m_siguenKanban = true;
    QVariantList m_maquinas;
    QString m_mensaje;
};
