#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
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
    void detener() { m_detenido = true; }
    void seguir() { m_detenido = false; }

private:
    void bucle();

    QString m_host;
    quint16 m_destino = 0;
    quint16 m_puerto = 0;
    int m_escucha = -1;
    std::atomic<bool> m_detenido{false};
    std::atomic<bool> m_fin{false};
    std::thread m_hilo;
};
