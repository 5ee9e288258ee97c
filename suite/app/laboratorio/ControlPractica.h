#pragma once

#include "ConexionBd.h"

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

class SimuladorPractica;
class TrabajadorBd;

// The practice line: a simulated line of machines on the local base, run on
// the thread "lineaPractica". The screens only see its state: the orders go
// to the worker as queued calls, its reports come back as properties.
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

    Q_INVOKABLE void iniciar();
    Q_INVOKABLE void pausar();
    Q_INVOKABLE void fijarDemanda(double piezasPorHora);
    Q_INVOKABLE void fijarSiguenKanban(bool siguen);
    // Minutes of the simulated clock.
    Q_INVOKABLE void pararMaquina(const QString &estacion, int minutos);
    Q_INVOKABLE void reintentar();
    Q_INVOKABLE void reiniciar();

    // Starts the line's thread, once.
    void iniciarHilo();
    // Stops the line for good: returns once its thread has ended, so that its
    // connection to the local base is closed before the server stops.
    void detener();
    // The name of the worker's connection. The session knows the workers'
    // connections by their prefix; this is for the tests.
    QString nombreConexion() const { return m_nombreConexion; }

    // The local server restarted under the worker: its connection is dead
    // even while the line is paused, so the worker drops it and the line
    // waits for "Reintentar".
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
    friend class PruebaControlPractica;

    void alEstado(bool lista, bool corriendo, const QDateTime &reloj, int velocidad, double demanda,
                  bool siguenKanban, const QVariantList &maquinas);
    void alError(const QString &mensaje);
    void alReiniciado(bool bien);
    // Posts a call to the worker, which runs it on its thread in the order sent.
    template<typename Llamada>
    void enviar(Llamada &&llamada);
    void ponerMensaje(const QString &texto);

    TrabajadorBd *m_trabajadorBd = nullptr;
    SimuladorPractica *m_simulador = nullptr;
    QString m_nombreConexion;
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
