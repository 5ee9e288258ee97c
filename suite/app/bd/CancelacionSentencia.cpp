#include "CancelacionSentencia.h"

#include <libpq-fe.h>

#include <thread>

namespace {

std::shared_ptr<pg_cancel> manijaCancelacion(pg_conn *conexion)
{
    PGcancel *nueva = conexion ? PQgetCancel(conexion) : nullptr;
    if (!nueva)
        return {};
    return {nueva, [](PGcancel *c) { PQfreeCancel(c); }};
}

// A statement that ends before the request arrives is not harmed: the server
// ignores a cancel with nothing to cancel.
void cancelar(const std::shared_ptr<pg_cancel> &manija)
{
    char error[256];
    PQcancel(manija.get(), error, sizeof error);
}

}  // namespace

CancelacionSentencia::~CancelacionSentencia()
{
    soltar();
}

void CancelacionSentencia::pedir()
{
    m_pedida.store(true, std::memory_order_release);
    std::shared_ptr<pg_cancel> manija;
    {
        QMutexLocker cerrojo(&m_mutex);
        manija = m_pg;
    }
    if (manija)
        cancelar(manija);
}

void CancelacionSentencia::pedirAparte(const std::shared_ptr<CancelacionSentencia> &cancelacion)
{
    if (!cancelacion)
        return;
    // A worker that has not yet opened its connection sees the flag now and
    // opens none.
    cancelacion->marcar();
    std::thread([cancelacion] { cancelacion->pedir(); }).detach();
}

void CancelacionSentencia::vigilar(pg_conn *conexion)
{
    std::shared_ptr<pg_cancel> nueva = manijaCancelacion(conexion);
    QMutexLocker cerrojo(&m_mutex);
    m_pg.swap(nueva);
}

void CancelacionSentencia::soltar()
{
    std::shared_ptr<pg_cancel> vieja;
    QMutexLocker cerrojo(&m_mutex);
    m_pg.swap(vieja);
}

void cancelarSinEsperar(pg_conn *conexion)
{
    if (std::shared_ptr<pg_cancel> manija = manijaCancelacion(conexion))
        std::thread([manija = std::move(manija)] { cancelar(manija); }).detach();
}
