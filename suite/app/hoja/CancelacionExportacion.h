#pragma once

#include <QMutex>

#include <atomic>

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

    // Any thread: raises the flag and cancels the statement running now.
    void pedir();
    // Any thread: raises the flag only, at once; the statement running now
    // is left to pedir, which waits for the server's answer.
    void marcar() { m_pedida.store(true, std::memory_order_release); }
    bool pedida() const { return m_pedida.load(std::memory_order_acquire); }

    // Export thread: the connection whose statements `pedir` may cancel, and
    // its release before that connection closes.
    void vigilar(pg_conn *conexion);
    void soltar();

private:
    std::atomic<bool> m_pedida{false};
    QMutex m_mutex;
    pg_cancel *m_pg = nullptr;
};
