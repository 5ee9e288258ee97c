#pragma once

#include "ConexionBd.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

// A TCP relay on 127.0.0.1 to another address of this machine, on a thread of
// its own, that can stop forwarding: what either side sends is then held, as
// on a network that stopped answering without closing anything (no reset, no
// end). Connections made while stopped are accepted and held too.
class ProxyDetenible
{
public:
    ProxyDetenible(const QString &hostDestino, quint16 puertoDestino);
    ~ProxyDetenible();
    ProxyDetenible(const ProxyDetenible &) = delete;
    ProxyDetenible &operator=(const ProxyDetenible &) = delete;

    // 0 when it could not listen.
    quint16 puerto() const { return m_puerto; }
    // The same server and account, reached through the relay.
    ConexionBd por(ConexionBd bd) const
    {
        bd.host = QStringLiteral("127.0.0.1");
        bd.puerto = m_puerto;
        return bd;
    }
    void detener() { m_detenido = true; }
    void seguir() { m_detenido = false; }
    // Resets every connection open now, as a server that crashed or a link
    // that broke: each side sees it end without a word. Returns once the
    // relay has done it.
    void cortar();
    // While refusing, nothing listens on the port: a new connection is
    // refused, as by a stopped server; the same port listens again after.
    // Returns once the port is closed (or listens again).
    void rechazar(bool si);
    // What a client sent that the relay holds now, on the connection whose
    // end towards the server has this port (pg_stat_activity's client_port):
    // more than 0 once a statement was sent and not carried. Seen within a
    // turn of the relay (50 ms).
    qint64 retenidosHacia(quint16 puertoServidor) const;
    // The same over every connection.
    qint64 retenidos() const;

private:
    void bucle();
    bool escuchar(quint16 puerto);

    QString m_host;
    quint16 m_destino = 0;
    quint16 m_puerto = 0;
    int m_escucha = -1;
    std::atomic<bool> m_detenido{false};
    std::atomic<bool> m_fin{false};
    std::atomic<bool> m_cortar{false};
    std::atomic<bool> m_rechazar{false};
    std::atomic<bool> m_escuchando{false};
    mutable std::mutex m_candadoRetenidos;
    std::map<quint16, qint64> m_retenidos;
    std::thread m_hilo;
};
