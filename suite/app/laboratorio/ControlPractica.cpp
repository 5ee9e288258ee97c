/*
 * Fronts a simulator that lives on a worker thread: orders leave as queued calls, and its answers
 * return as queued signals handled on this object's thread. The constructor builds and wires the
 * worker, iniciarHilo starts it, and detener ends it for good; from then on a null m_simulador
 * keeps orders from being posted and late answers from being applied. A pending-order flag links
 * both directions: enviar raises it, and the next state or error lowers it and settles which
 * message stays.
 */
#include "ControlPractica.h"

#include "SimuladorPractica.h"
#include "TrabajadorBd.h"

#include <QMetaObject>

#include <atomic>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Shared by every control of the process: each worker's connection gets a
// name of its own even when a new login makes a control while the old one's
// connection is still being removed.
std::atomic<int> s_contadorConexionesPractica{0};

} // namespace

ControlPractica::ControlPractica(const ConexionBd &conexion, const QString &contrasena, QObject *parent,
                                 int intervaloMs)
    : QObject(parent)
{
    m_nombreConexion = u"practica_%1"_s.arg(++s_contadorConexionesPractica);
    m_simulador = new SimuladorPractica(conexion, m_nombreConexion, intervaloMs);
    m_simulador->fijarContrasena(contrasena);
    m_trabajadorBd = TrabajadorBd::alojar(this, m_simulador, &SimuladorPractica::preparar, u"lineaPractica"_s);
    // Connected before iniciarHilo can start the thread, so nothing the worker emits while
    // preparing is missed.
    connect(m_simulador, &SimuladorPractica::estado, this, &ControlPractica::alEstado, Qt::QueuedConnection);
    connect(m_simulador, &SimuladorPractica::error, this, &ControlPractica::alError, Qt::QueuedConnection);
    connect(m_simulador, &SimuladorPractica::reiniciado, this, &ControlPractica::alReiniciado,
            Qt::QueuedConnection);
    connect(this, &ControlPractica::reconexionPedida, m_simulador, &SimuladorPractica::servidorReiniciado,
            Qt::QueuedConnection);
}

ControlPractica::~ControlPractica()
{
    detener();
}

void ControlPractica::iniciarHilo()
{
    // m_hiloIniciado stays true even after detener, so a control starts its thread once at most.
    if (m_hiloIniciado || !m_simulador)
        return;
    m_hiloIniciado = true;
    m_trabajadorBd->empezar();
}

void ControlPractica::detener()
{
    if (!m_simulador)
        return;
    // The worker ends the call it is in and is destroyed on its own thread
    // when the thread ends, closing its connection there; waited for, so that
    // the local server never stops under it. Never started, it goes at once.
    std::exchange(m_trabajadorBd, nullptr)->soltarYEsperar();
    // Cleared before the signals below, so a handler that answers them with a new order posts
    // nothing to the destroyed worker.
    m_simulador = nullptr;
    const bool reiniciaba = m_reiniciando;
    const bool estabaLista = m_lista;
    const bool corria = m_corriendo;
    m_reiniciando = false;
    m_ordenPendiente = false;
    m_lista = false;
    m_corriendo = false;
    if (reiniciaba)
        Q_EMIT reiniciandoChanged();
    if (estabaLista)
        Q_EMIT listaChanged();
    if (corria)
        Q_EMIT corriendoChanged();
}

template<typename Llamada>
void ControlPractica::enviar(Llamada &&llamada)
{
    // The lambda takes a copy of the pointer because it runs on the worker's thread, where reading
    // m_simulador would race with detener. The simulator is also the context object, so Qt drops
    // the call if it is destroyed first.
    if (!m_simulador)
        return;
    m_ordenPendiente = true;
    SimuladorPractica *simulador = m_simulador;
    QMetaObject::invokeMethod(
        simulador, [simulador, llamada = std::forward<Llamada>(llamada)]() { llamada(simulador); },
        Qt::QueuedConnection);
}

void ControlPractica::ponerMensaje(const QString &texto)
{
    if (m_mensaje == texto)
        return;
    m_mensaje = texto;
    Q_EMIT mensajeChanged();
}

void ControlPractica::iniciar()
{
    enviar([](SimuladorPractica *s) { s->iniciar(); });
}

void ControlPractica::pausar()
{
    enviar([](SimuladorPractica *s) { s->pausar(); });
}

void ControlPractica::fijarDemanda(double piezasPorHora)
{
    // The finite test is needed because NaN compares false against both bounds. Exactly 100000
    // passes, 100001 gets the "too large" text, and 0, -5 or infinity get the general one.
    if (!std::isfinite(piezasPorHora) || piezasPorHora <= 0 || piezasPorHora > 100000) {
        // Lowered so that the state answering an earlier order does not wipe the message set here.
        m_ordenPendiente = false;
        ponerMensaje(std::isfinite(piezasPorHora) && piezasPorHora > 100000
                         ? u"La demanda es demasiado grande."_s
                         : SimuladorPractica::textoDemandaNoValida());
        return;
    }
    enviar([piezasPorHora](SimuladorPractica *s) { s->fijarDemanda(piezasPorHora); });
}

void ControlPractica::fijarSiguenKanban(bool siguen)
{
    enviar([siguen](SimuladorPractica *s) { s->fijarSiguenKanban(siguen); });
}

void ControlPractica::pararMaquina(const QString &estacion, int minutos)
{
    if (minutos <= 0)
        return;
    enviar([estacion, minutos](SimuladorPractica *s) { s->pararMaquina(estacion, minutos); });
}

void ControlPractica::reintentar()
{
    if (!m_simulador || m_lista || !m_hiloIniciado)
        return;
    ponerMensaje({});
    enviar([](SimuladorPractica *s) { s->preparar(); });
}

void ControlPractica::reiniciar()
{
    // m_reiniciando refuses a second restart until alReiniciado or detener lowers it.
    if (!m_simulador || !m_lista || m_reiniciando)
        return;
    m_reiniciando = true;
    Q_EMIT reiniciandoChanged();
    ponerMensaje({});
    enviar([](SimuladorPractica *s) { s->reiniciar(); });
}

void ControlPractica::alEstado(bool lista, bool corriendo, const QDateTime &reloj, int velocidad, double demanda,
                               bool siguenKanban, const QVariantList &maquinas)
{
    if (!m_simulador)
        return;
    // Kept to the minute, so states at 10:15:02 and 10:15:40 give the same text and no signal; an
    // invalid clock gives an empty one.
    const QString relojTexto = reloj.isValid() ? reloj.toLocalTime().toString(u"HH:mm"_s) : QString();
    const bool cambiaLista = lista != m_lista;
    const bool cambiaCorriendo = corriendo != m_corriendo;
    const bool cambiaReloj = relojTexto != m_relojTexto;
    const bool cambiaVelocidad = velocidad != m_velocidad;
    // A NaN is never equal to itself: it always counts as a change.
    const bool cambiaDemanda = !(demanda == m_demanda);
    const bool cambiaKanban = siguenKanban != m_siguenKanban;
    const bool cambianMaquinas = maquinas != m_maquinas;
    // All fields are stored before the first signal, so a handler reading several properties never
    // sees old and new values mixed.
    m_lista = lista;
    m_corriendo = corriendo;
    m_relojTexto = relojTexto;
    m_velocidad = velocidad;
    m_demanda = demanda;
    m_siguenKanban = siguenKanban;
    m_maquinas = maquinas;
    // Read and lowered before emitting: an order sent from a handler raises the flag again and
    // keeps it for its own answer.
    const bool pendiente = m_ordenPendiente;
    m_ordenPendiente = false;
    if (cambiaLista)
        Q_EMIT listaChanged();
    if (cambiaCorriendo)
        Q_EMIT corriendoChanged();
    if (cambiaReloj)
        Q_EMIT relojTextoChanged();
    if (cambiaVelocidad)
        Q_EMIT velocidadChanged();
    if (cambiaDemanda)
        Q_EMIT demandaChanged();
    if (cambiaKanban)
        Q_EMIT siguenKanbanChanged();
    if (cambianMaquinas)
        Q_EMIT maquinasChanged();
    // An order answered without an error: what was said before no longer holds.
    if (pendiente)
        ponerMensaje({});
}

void ControlPractica::alError(const QString &mensaje)
{
    if (!m_simulador)
        return;
    // With the flag down, the next ordinary state leaves this error on display.
    m_ordenPendiente = false;
    ponerMensaje(mensaje);
}

// The argument is ignored: either value ends the wait begun in reiniciar.
void ControlPractica::alReiniciado(bool)
{
    if (!m_simulador)
        return;
    if (m_reiniciando) {
        m_reiniciando = false;
        Q_EMIT reiniciandoChanged();
    }
}
