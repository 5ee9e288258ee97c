#pragma once

#include "ConexionBd.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Another session's transaction holding one table whole (ACCESS EXCLUSIVE)
// until soltar or the end of the scope, for a test of what waits on it. A
// statement that waits without bound would hang the test: after `plazoMs` a
// thread of its own cancels, on the server, whatever still waits for a lock
// on this base, so such a test fails instead.
class CandadoPrueba
{
public:
    CandadoPrueba(const ConexionBd &superusuario, const QString &clave, const QString &tabla, int plazoMs);
    ~CandadoPrueba();
    CandadoPrueba(const CandadoPrueba &) = delete;
    CandadoPrueba &operator=(const CandadoPrueba &) = delete;

    // Why the lock could not be taken; empty when it was.
    const QString &error() const { return m_error; }
    // Ends the transaction, and with it the lock.
    void soltar();
    // Whether the plazo ran out and waiting statements were cancelled.
    bool cancelo() const;

private:
    void vigilar(ConexionBd superusuario, QString clave, int plazoMs);

    QString m_nombre;
    QString m_error;
    mutable std::mutex m_mutex;
    std::condition_variable m_fin;
    bool m_suelto = false;
    bool m_cancelo = false;
    std::thread m_vigia;
};
