#include "LectorHoja.h"

#include "ModeloHoja.h"

#include <QMutexLocker>
#include <QSqlDatabase>

LectorHoja::LectorHoja(std::shared_ptr<BuzonGuardado> buzon, const QString &nombreConexion)
    : m_buzon(std::move(buzon))
    , m_nombreConexion(nombreConexion)
{
}

LectorHoja::~LectorHoja()
{
    if (QSqlDatabase::contains(m_nombreConexion))
        QSqlDatabase::database(m_nombreConexion, false).close();
    QSqlDatabase::removeDatabase(m_nombreConexion);
}

void LectorHoja::leer(int numero, bool trasGuardar, PlanLectura &plan)
{
    plan.nombreConexion = m_nombreConexion;
    ResultadoLectura r = correrLectura(plan);
    // The password's copy does not outlive the read.
    plan.contrasena.borrar();
    const QMutexLocker cerrojo(&m_buzon->mutex);
    if (ModeloHoja *hoja = m_buzon->hoja)
        QMetaObject::invokeMethod(
            hoja, [hoja, numero, trasGuardar, r = std::move(r)] { hoja->alTerminarApertura(numero, trasGuardar, r); },
            Qt::QueuedConnection);
}

void LectorHoja::leerFilas(int numero, PlanFilas &plan)
{
    plan.nombreConexion = m_nombreConexion;
    ResultadoFilas r = correrFilas(plan);
    plan.contrasena.borrar();
    const QMutexLocker cerrojo(&m_buzon->mutex);
    if (ModeloHoja *hoja = m_buzon->hoja)
        QMetaObject::invokeMethod(
            hoja, [hoja, numero, r = std::move(r)]() mutable { hoja->alTerminarFilas(numero, r); },
            Qt::QueuedConnection);
}

void LectorHoja::leerTurnos(int numero, PlanTurnos &plan)
{
    plan.nombreConexion = m_nombreConexion;
    ResultadoTurnos r = correrTurnos(plan);
    plan.contrasena.borrar();
    const QMutexLocker cerrojo(&m_buzon->mutex);
    if (ModeloHoja *hoja = m_buzon->hoja)
        QMetaObject::invokeMethod(
            hoja, [hoja, numero, r = std::move(r)] { hoja->alTerminarTurnos(numero, r); }, Qt::QueuedConnection);
}
