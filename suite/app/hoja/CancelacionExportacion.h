#pragma once

#include <QMutex>

#include <atomic>
#include <memory>

struct pg_conn;
struct pg_cancel;

// The cancel request of one export, shared by the GUI thread that raises it
// and the export thread that obeys it. Besides the flag, which the export
// thread reads between rows, it keeps libpq's cancel handle of the running
// connection, so that a raised flag also stops a statement that is still
// counting or sending rows.
class CancelacionExportacion
{
public:
    CancelacionExportacion() = default;
    ~CancelacionExportacion();
    CancelacionExportacion(const CancelacionExportacion &) = delete;
    CancelacionExportacion &operator=(const CancelacionExportacion &) = delete;

    // Any thread: raises the flag and cancels the statement running now,
    // waiting for the server's answer, which a stalled link never sends.
    void pedir();
    // Any thread: raises the flag only, at once; the statement running now
    // is left to pedir.
    void marcar() { m_pedida.store(true, std::memory_order_release); }
    bool pedida() const { return m_pedida.load(std::memory_order_acquire); }

    // Export thread: the connection whose statements `pedir` may cancel, and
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
