#include "CancelacionExportacion.h"

#include <libpq-fe.h>

CancelacionExportacion::~CancelacionExportacion()
{
    soltar();
}

void CancelacionExportacion::pedir()
{
    m_pedida.store(true, std::memory_order_release);
    QMutexLocker cerrojo(&m_mutex);
    if (m_pg) {
        // A statement that ends before the request arrives is not harmed:
        // the server ignores a cancel with nothing to cancel.
        char error[256];
        PQcancel(m_pg, error, sizeof error);
    }
}

void CancelacionExportacion::vigilar(pg_conn *conexion)
{
    PGcancel *nuevo = conexion ? PQgetCancel(conexion) : nullptr;
    QMutexLocker cerrojo(&m_mutex);
    if (m_pg)
        PQfreeCancel(m_pg);
    m_pg = nuevo;
}

void CancelacionExportacion::soltar()
{
    QMutexLocker cerrojo(&m_mutex);
    if (m_pg)
        PQfreeCancel(m_pg);
    m_pg = nullptr;
}
