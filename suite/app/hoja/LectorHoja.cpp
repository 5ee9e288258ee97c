/*
 * Runs three kinds of read for a sheet on one named connection, blocking the caller until each
 * finishes. All pass through one helper, which queues the result to the sheet's thread, or drops
 * it when the shared mailbox holds no sheet.
 */
#include "LectorHoja.h"

#include "CancelacionSentencia.h"
#include "ModeloHoja.h"

#include <QMutexLocker>
#include <QSqlDatabase>

LectorHoja::LectorHoja(std::shared_ptr<BuzonGuardado> buzon, const QString &nombreConexion)
    : m_buzon(std::move(buzon))
    , m_nombreConexion(nombreConexion)
    , m_cancelacion(std::make_shared<CancelacionSentencia>())
{
}

LectorHoja::~LectorHoja()
{
    // The temporary handle dies with this statement; one still alive at `removeDatabase` would
    // make Qt warn that the connection is in use. `false` avoids opening a closed connection just
    // to close it.
    if (QSqlDatabase::contains(m_nombreConexion))
        QSqlDatabase::database(m_nombreConexion, false).close();
    QSqlDatabase::removeDatabase(m_nombreConexion);
}

namespace {

// Runs one read on the reader's connection, where `cancelacion` reaches its
// statement, wipes the password's copy, and hands the result to the sheet on
// its thread while the sheet is there.
template <typename Plan, typename Correr, typename Entregar>
void leerParaHoja(const std::shared_ptr<BuzonGuardado> &buzon, const QString &conexion,
                  CancelacionSentencia &cancelacion, Plan &plan, Correr correr, Entregar entregar)
{
    // The mutex is taken only after the read, so a slow one does not hold it, and is kept while
    // posting. Qt discards the queued call if the sheet is destroyed before it runs.
    plan.nombreConexion = conexion;
    auto r = correr(plan, &cancelacion);
    plan.contrasena.borrar();
    const QMutexLocker cerrojo(&buzon->mutex);
    if (ModeloHoja *hoja = buzon->hoja)
        QMetaObject::invokeMethod(
            hoja, [hoja, entregar, r = std::move(r)]() mutable { entregar(hoja, r); }, Qt::QueuedConnection);
}

}  // namespace

void LectorHoja::leer(int numero, bool trasGuardar, PlanLectura &plan)
{
    // `numero` and `trasGuardar` do not affect the read; they return unchanged with its result.
    leerParaHoja(m_buzon, m_nombreConexion, *m_cancelacion, plan, correrLectura,
                 [numero, trasGuardar](ModeloHoja *hoja, auto &r) {
                     hoja->alTerminarApertura(numero, trasGuardar, r);
                 });
}

void LectorHoja::leerFilas(int numero, PlanFilas &plan)
{
    leerParaHoja(m_buzon, m_nombreConexion, *m_cancelacion, plan, correrFilas,
                 [numero](ModeloHoja *hoja, auto &r) { hoja->alTerminarFilas(numero, r); });
}

void LectorHoja::leerTurnos(int numero, PlanTurnos &plan)
{
    leerParaHoja(m_buzon, m_nombreConexion, *m_cancelacion, plan, correrTurnos,
                 [numero](ModeloHoja *hoja, auto &r) { hoja->alTerminarTurnos(numero, r); });
}
