#include "planesRecordados.h"

#include "preparadaInterno.h"
#include "reservaInterno.h"

#include <QHash>
#include <QMutex>

using namespace Qt::StringLiterals;

using namespace guardas::detalle;

Reserva reservarTablasRecordadas(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, PlanReserva *recordado,
                                 const std::function<void(QSqlDatabase)> &despuesDeBloquear)
{
    // A test's step between the lock and the judgement needs them apart.
    const QList<Miembro> previos = despuesDeBloquear ? QList<Miembro>() : miembrosDe(*recordado);
    const QStringList pedidasPrevias = recordado->pedidas;
    *recordado = {};
    QList<Miembro> tomadas;
    QStringList pedidas;
    const Reserva reserva =
        reservarDesde(db, tablas, uso, despuesDeBloquear, {}, previos, pedidasPrevias, &tomadas, &pedidas);
    if (!reserva.valida())
        return reserva;
    for (const Miembro &m : std::as_const(tomadas)) {
        recordado->bloquear.append(m.nombre);
        recordado->oids.append(m.oid);
        recordado->directo = recordado->directo && m.directo;
    }
    recordado->pedidas = pedidas;
    return reserva;
}

namespace {

// Sets of tables whose plans the sessions keep; past that all are forgotten.
constexpr qsizetype kPlanesRecordados = 256;

QMutex candadoPlanes;
QHash<QString, PlanReserva> planes;

std::optional<QString> clavePlan(QSqlDatabase db, const QStringList &tablas)
{
    const std::optional<SesionPg> sesion = sesionDe(db, false);
    if (!sesion)
        return std::nullopt;
    return u"%1:%2|"_s.arg(sesion->conexion).arg(sesion->proceso) + tablas.join(u'\n');
}

}  // namespace

PlanReserva planRecordado(QSqlDatabase db, const QStringList &tablas)
{
    const std::optional<QString> clave = clavePlan(db, tablas);
    if (!clave)
        return {};
    const QMutexLocker candado(&candadoPlanes);
    return planes.value(*clave);
}

void recordarPlan(QSqlDatabase db, const QStringList &tablas, const PlanReserva &plan)
{
    const std::optional<QString> clave = clavePlan(db, tablas);
    if (!clave)
        return;
    const QMutexLocker candado(&candadoPlanes);
    if (plan.bloquear.isEmpty()) {
        planes.remove(*clave);
        return;
    }
    if (planes.size() >= kPlanesRecordados)
        planes.clear();
    planes.insert(*clave, plan);
}
