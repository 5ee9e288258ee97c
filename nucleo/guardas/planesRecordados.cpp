#include "planesRecordados.h"

#include "preparadaInterno.h"
#include "reservaInterno.h"

#include <QHash>
#include <QMutex>

using namespace Qt::StringLiterals;

using namespace guardas::detalle;

bool planCaduco(const Reserva &reserva)
{
    return reserva.codigo == kReintentarReserva;
}

Reserva reservarTablasRecordadas(QSqlDatabase db, UsoTablas uso, PlanRecordado *recordado,
                                 const std::function<void(QSqlDatabase)> &despuesDeBloquear)
{
    PlanReserva &plan = recordado->plan;
    // A test's step between the lock and the judgement needs them apart.
    const QList<Miembro> previos = despuesDeBloquear ? QList<Miembro>() : miembrosDe(plan);
    const QStringList pedidasPrevias = plan.pedidas;
    plan = {};
    QList<Miembro> tomadas;
    // Read again only when something joined the family: otherwise the
    // relations named are those held last time, and the company base's
    // function, given none, would refuse the next reuse.
    QStringList pedidas = pedidasPrevias;
    const Reserva reserva = reservarDesde(db, recordado->citadas, uso, despuesDeBloquear, {}, previos,
                                          pedidasPrevias, &tomadas, &pedidas);
    if (!reserva.valida()) {
        // A relation the remembered plan named is gone by the time it is
        // held (a child dropped, a table made anew under another name), or
        // the plan's way of holding it is refused (the account's right to
        // lock it taken away; the company base's function refuses an oid it
        // no longer finds as it refuses one it may not hold): the catalogue
        // changed under the plan, as bloquearPlan tells of its own. Planned
        // afresh, a refusal that stands is found again.
        if (!previos.isEmpty() && (reserva.codigo == u"42P01"_s || reserva.codigo == u"42501"_s
                                   || reserva.codigo == kCodigoReservaPropia))
            return {reserva.error, kReintentarReserva};
        return reserva;
    }
    for (const Miembro &m : std::as_const(tomadas)) {
        plan.bloquear.append(m.nombre);
        plan.oids.append(m.oid);
        plan.directo = plan.directo && m.directo;
    }
    plan.pedidas = pedidas;
    return reserva;
}

namespace {

// Sets of tables whose plans the sessions keep; past that all are forgotten.
constexpr qsizetype kPlanesRecordados = 256;

QMutex candadoPlanes;
QHash<QString, PlanReserva> planes;

std::optional<QString> clavePlan(QSqlDatabase db, const QStringList &citadas)
{
    const std::optional<SesionPg> sesion = sesionDe(db, UsoTablas::Leer);
    if (!sesion)
        return std::nullopt;
    return u"%1:%2|"_s.arg(sesion->conexion).arg(sesion->proceso) + citadas.join(u'\n');
}

}  // namespace

PlanRecordado planRecordado(QSqlDatabase db, const QStringList &citadas)
{
    PlanRecordado recordado{citadas, {}};
    const std::optional<QString> clave = clavePlan(db, citadas);
    if (!clave)
        return recordado;
    const QMutexLocker candado(&candadoPlanes);
    recordado.plan = planes.value(*clave);
    return recordado;
}

void recordarPlan(QSqlDatabase db, const PlanRecordado &recordado)
{
    const std::optional<QString> clave = clavePlan(db, recordado.citadas);
    if (!clave)
        return;
    const PlanReserva &plan = recordado.plan;
    const QMutexLocker candado(&candadoPlanes);
    if (plan.bloquear.isEmpty()) {
        planes.remove(*clave);
        return;
    }
    if (planes.size() >= kPlanesRecordados)
        planes.clear();
    planes.insert(*clave, plan);
}
