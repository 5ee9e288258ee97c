#pragma once

#include <QMutex>

#include <atomic>
#include <memory>

struct pg_conn;
struct pg_cancel;

// The cancel request of one worker's statements, shared by the thread that
// raises it (the window's, or the program's end) and the worker's thread that
// obeys it. Besides the flag, which the worker reads between steps (an
// export between rows), it keeps libpq's cancel handle of the running
// connection, so that a raised flag also stops a statement that is still
// counting or sending rows.
class CancelacionSentencia
{
public:
    CancelacionSentencia() = default;
    ~CancelacionSentencia();
    CancelacionSentencia(const CancelacionSentencia &) = delete;
    CancelacionSentencia &operator=(const CancelacionSentencia &) = delete;

    // Any thread: raises the flag and cancels the statement running now,
    // waiting for the server's answer, which a stalled link never sends.
    void pedir();
    // Any thread: raises the flag only, at once; the statement running now
    // is left to pedir.
    void marcar() { m_pedida.store(true, std::memory_order_release); }
    // Any thread: raises the flag at once and sends the cancel from a thread
    // of its own that nobody waits for, for the window's thread, which must
    // not wait for a link that stopped forwarding. The handle lives until
    // that cancel is done.
    static void pedirAparte(const std::shared_ptr<CancelacionSentencia> &cancelacion);
    bool pedida() const { return m_pedida.load(std::memory_order_acquire); }

    // Worker's thread: the connection whose statements `pedir` may cancel, and
    // its release before that connection closes. Neither waits for a pedir
    // under way: its cancel goes on with its own copy of the handle.
    void vigilar(pg_conn *conexion);
    void soltar();

private:
    std::atomic<bool> m_pedida{false};
    QMutex m_mutex;
    std::shared_ptr<pg_cancel> m_pg;
};

// Cancels the statement `conexion` runs now from a thread of its own, which
// nobody waits for: libpq's cancel waits for the server's answer on a link
// of its own, with no bound. The connection may close meanwhile.
void cancelarSinEsperar(pg_conn *conexion);
