/*
 * Holds a table lock in one session's open transaction while a watchdog thread waits on a
 * condition variable for either the release or the deadline. Both threads meet only in two flags
 * guarded by the mutex, and releasing joins the watchdog before it rolls back.
 */
#include "CandadoPrueba.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

std::atomic_int s_candados{0};

}  // namespace

CandadoPrueba::CandadoPrueba(const ConexionBd &superusuario, const QString &clave, const QString &tabla,
                             int plazoMs)
    : m_nombre(u"candado_prueba_%1"_s.arg(++s_candados))
{
    if (!superusuario.abrir(m_nombre, &m_error, clave))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
    QSqlQuery q(db);
    if (!db.transaction() || !q.exec(u"LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE"_s.arg(tabla))) {
        m_error = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
        return;
    }
    // Started last, so a failed open or lock leaves no thread to join.
    m_vigia = std::thread(&CandadoPrueba::vigilar, this, superusuario, clave, plazoMs);
}

CandadoPrueba::~CandadoPrueba() { soltar(); }

// A second call, such as the destructor's, finds no joinable thread and no connection, and does
// nothing.
void CandadoPrueba::soltar()
{
    {
        std::lock_guard cerrojo(m_mutex);
        m_suelto = true;
    }
    m_fin.notify_all();
    if (m_vigia.joinable())
        m_vigia.join();
    if (!QSqlDatabase::contains(m_nombre))
        return;
    {
        // This handle must die before removeDatabase, or Qt warns that the connection is still in
        // use.
        QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
        db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_nombre);
}

bool CandadoPrueba::cancelo() const
{
    std::lock_guard cerrojo(m_mutex);
    return m_cancelo;
}

void CandadoPrueba::vigilar(ConexionBd superusuario, QString clave, int plazoMs)
{
    {
        std::unique_lock cerrojo(m_mutex);
        // True means released in time, even if the wakeup came before the wait.
        if (m_fin.wait_for(cerrojo, std::chrono::milliseconds(plazoMs), [this] { return m_suelto; }))
            return;
        m_cancelo = true;
    }
    // A Qt connection belongs to the thread that opened it, so the watchdog needs its own.
    const QString nombre = m_nombre + u"_vigia"_s;
    if (superusuario.abrir(nombre, nullptr, clave)) {
        QSqlQuery q(QSqlDatabase::database(nombre, false));
        q.exec(u"SELECT pg_cancel_backend(pid) FROM pg_stat_activity "
               "WHERE datname = current_database() AND wait_event_type = 'Lock' AND pid <> pg_backend_pid()"_s);
    }
    cerrarConexion(nombre);
}
