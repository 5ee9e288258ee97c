#include "reservaTablas.h"

#include "juicioInterno.h"
#include "reservaInterno.h"
#include "textosGuardas.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace guardas::detalle {

namespace {

// Passes before a reservation gives up on families that keep growing.
constexpr int kVueltasReserva = 20;

}  // namespace

// What a plan held, as the members the lock statement names.
QList<Miembro> miembrosDe(const PlanReserva &plan)
{
    QList<Miembro> lista;
    if (!plan.error.isEmpty() || plan.oids.size() != plan.bloquear.size())
        return lista;
    for (qsizetype i = 0; i < plan.bloquear.size(); ++i)
        lista.append({plan.oids.at(i), u"r"_s, plan.bloquear.at(i), true, plan.directo});
    return lista;
}

// `previos`, when given, are held first, in the same trip as the judgement
// under them: the family they came from is not read again before the lock.
// `tomadas` gets what is held.
Reserva reservarDesde(QSqlDatabase db, const QStringList &tablas, UsoTablas uso,
                      const std::function<void(QSqlDatabase)> &despuesDeBloquear,
                      const std::function<void(QSqlDatabase)> &antesDeBloquear, const QList<Miembro> &previos,
                      const QStringList &pedidasPrevias, QList<Miembro> *tomadas, QStringList *pedidas)
{
    Alcance alcance;
    QSet<qint64> oids;
    int desde = 0;
    if (previos.isEmpty()) {
        alcance = leerAlcance(db, tablas, uso, false);
        if (!alcance.error.isEmpty() || !alcance.hayAjena())
            return juicio(alcance, uso);
        if (antesDeBloquear)
            antesDeBloquear(db);
    } else {
        alcance = leerAlcance(db, tablas, uso, true, sentenciaBloqueo(previos, pedidasPrevias));
        if (!alcance.error.isEmpty())
            return juicio(alcance, uso);
        oids = oidsDe(previos);
        tomadas->append(previos);
        desde = 1;
    }
    // A family read before its lock may have grown meanwhile: read again
    // under the lock, and hold what joined, until nothing new comes.
    for (int vuelta = desde; vuelta < kVueltasReserva; ++vuelta) {
        QList<Miembro> faltan;
        for (const Miembro &m : alcance.aBloquear()) {
            if (!oids.contains(m.oid))
                faltan.append(m);
        }
        if (vuelta > 0 && faltan.isEmpty())
            return juicio(alcance, uso);
        if (vuelta == 0 && despuesDeBloquear) {
            const Reserva hecha = bloquear(db, sentenciaBloqueo(faltan, alcance.pedidas()), uso);
            if (!hecha.valida())
                return hecha;
            despuesDeBloquear(db);
            alcance = leerAlcance(db, tablas, uso, true);
        } else {
            // The lock and the judgement under it in one trip.
            alcance = leerAlcance(db, tablas, uso, true, sentenciaBloqueo(faltan, alcance.pedidas()));
        }
        if (!alcance.error.isEmpty())
            return juicio(alcance, uso);
        oids.unite(oidsDe(faltan));
        tomadas->append(faltan);
        *pedidas = alcance.pedidas();
    }
    return {textoSinRevisar(), {}};
}

}  // namespace guardas::detalle

using namespace guardas::detalle;

QString tablaConReglas(QSqlDatabase db, const QString &tabla, bool guardar)
{
    const UsoTablas uso = guardar ? UsoTablas::Guardar : UsoTablas::Leer;
    return juicio(leerAlcance(db, {tabla}, uso, true), uso).error;
}

Reserva reservarTablas(QSqlDatabase db, const QStringList &tablas, UsoTablas uso,
                       const std::function<void(QSqlDatabase)> &despuesDeBloquear,
                       const std::function<void(QSqlDatabase)> &antesDeBloquear)
{
    QList<Miembro> tomadas;
    QStringList pedidas;
    return reservarDesde(db, tablas, uso, despuesDeBloquear, antesDeBloquear, {}, {}, &tomadas, &pedidas);
}

PlanReserva planearReserva(QSqlDatabase db, const QStringList &tablas)
{
    PlanReserva plan;
    const Alcance alcance = leerAlcance(db, tablas, UsoTablas::Leer, false);
    if (!alcance.error.isEmpty()) {
        plan.error = alcance.error;
        plan.codigo = alcance.codigo;
        return plan;
    }
    for (const Miembro &m : alcance.aBloquear()) {
        plan.bloquear.append(m.nombre);
        plan.oids.append(m.oid);
        plan.directo = plan.directo && m.directo;
    }
    for (const Miembro &m : alcance.miembros) {
        if (m.pedida && (m.relkind == u"r" || m.relkind == u"p" || m.relkind == u"v"))
            plan.foto.append(m.nombre);
    }
    return plan;
}

namespace {

// The plan's lock statements, ACCESS SHARE on what it names first; empty
// with `rechazo` when the plan cannot be held. Both in one trip; ACCESS SHARE
// conflicts with no reader's lock, and LOCK TABLE takes no snapshot.
QString sentenciasPlan(const PlanReserva &plan, Reserva *rechazo)
{
    if (!plan.error.isEmpty()) {
        *rechazo = {plan.error, plan.codigo};
        return {};
    }
    if (!plan.bloquear.isEmpty() && !plan.directo) {
        *rechazo = {textoSinApartarAbrir(), u"42501"_s};
        return {};
    }
    QStringList sentencias;
    if (!plan.foto.isEmpty())
        sentencias.append(u"LOCK TABLE "_s + plan.foto.join(u", "_s) + u" IN ACCESS SHARE MODE"_s);
    if (!plan.bloquear.isEmpty())
        sentencias.append(sentenciaBloqueoNombres(plan.bloquear));
    return sentencias.join(u"; "_s);
}

// A relation the plan found is gone by the time it is held (a child
// dropped, a partition detached and dropped): the catalogue changed under
// the plan, which is made again, as when a family grows.
Reserva siDesaparecio(const Reserva &reserva)
{
    return reserva.codigo == u"42P01"_s ? Reserva{textoSinRevisar(), kReintentarReserva} : reserva;
}

// The judgement under the plan's lock: a family that grew since the plan
// is planned again.
Reserva juzgarPlan(const Alcance &alcance, UsoTablas uso, const PlanReserva &plan)
{
    if (!alcance.error.isEmpty())
        return juicio(alcance, uso);
    for (const Miembro &m : alcance.aBloquear()) {
        if (!plan.bloquear.contains(m.nombre))
            return {textoSinRevisar(), kReintentarReserva};
    }
    return juicio(alcance, uso);
}

}  // namespace

Reserva bloquearPlan(QSqlDatabase db, const PlanReserva &plan)
{
    Reserva rechazo;
    const QString sentencias = sentenciasPlan(plan, &rechazo);
    if (!rechazo.valida())
        return rechazo;
    return siDesaparecio(bloquear(db, sentencias, UsoTablas::Leer));
}

Reserva juzgarReserva(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, const PlanReserva &plan)
{
    return juzgarPlan(leerAlcance(db, tablas, uso, true), uso, plan);
}

Reserva bloquearYJuzgar(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, const PlanReserva &plan)
{
    Reserva rechazo;
    const QString sentencias = sentenciasPlan(plan, &rechazo);
    if (!rechazo.valida())
        return rechazo;
    const Alcance alcance = leerAlcance(db, tablas, uso, true, sentencias);
    if (!alcance.error.isEmpty())
        return siDesaparecio(juicio(alcance, uso));
    return juzgarPlan(alcance, uso, plan);
}
