#pragma once

#include "ConexionBd.h"

#include <QThread>

#include <atomic>

class QObject;

// A TCP link to the test server that can stop carrying data without closing,
// as a network that stops forwarding: what a client sends is neither answered
// nor refused, and no error reaches it. It runs on a thread of its own, so it
// goes on relaying whatever the test's own thread is doing.
class EnlaceDetenible
{
public:
    EnlaceDetenible(const QString &host, int puerto);
    ~EnlaceDetenible();
    EnlaceDetenible(const EnlaceDetenible &) = delete;
    EnlaceDetenible &operator=(const EnlaceDetenible &) = delete;

    // 0 when it could not listen.
    int puerto() const { return m_puerto; }
    // The same server and account, reached through the link.
    ConexionBd por(ConexionBd bd) const;

    // Stops carrying data both ways; every connection stays open.
    void detener();
    // Carries again, first what waited meanwhile.
    void reanudar();

private:
    void relevarTodo();

    QThread m_hilo;
    QObject *m_contexto = nullptr;
    std::atomic<bool> m_detenido{false};
    int m_puerto = 0;
};
