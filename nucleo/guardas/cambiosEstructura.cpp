#include "cambiosEstructura.h"

#include "esperasSql.h"
#include "juicioInterno.h"
#include "textosGuardas.h"
#include "transaccionesSql.h"

using namespace Qt::StringLiterals;

namespace {

// Passes before a change gives up on families that keep growing.
constexpr int kVueltasCambio = 20;

}  // namespace

Reserva empezarCambioEstructura(QSqlDatabase db, const QStringList &tablas, int esperaMs, const QStringList &ademas,
                                QSqlError *fallo, const std::function<void(QSqlDatabase)> &trasBloquear)
{
    const QStringList pasos = sentenciasEspera(esperasAcotadas(esperaMs), AlcanceEspera::Transaccion) + ademas;
    if (tablas.isEmpty()) {
        if (!empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, fallo, pasos))
            return {textoSinRevisar(), fallo ? fallo->nativeErrorCode() : QString()};
        return {};
    }
    for (int vuelta = 0; vuelta < kVueltasCambio; ++vuelta) {
        // What the names reach, read before the transaction: its first
        // statement is then the lock, before any snapshot.
        const PlanReserva plan = planearReserva(db, tablas);
        if (plan.codigo == kTablaQueFalta)
            return {plan.error, kTablaQueFalta};
        if (!plan.error.isEmpty())
            return {plan.error, plan.codigo};
        // Only an account that may hold the tables itself may change them.
        if (!plan.bloquear.isEmpty() && !plan.directo)
            return {textoSinApartarCambiar(), u"42501"_s};
        if (!empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, fallo, pasos))
            return {textoSinRevisar(), fallo ? fallo->nativeErrorCode() : QString()};
        // Only what must be held: the change takes its own locks on what it
        // names, and an account may add a key to a table it may only
        // reference.
        Reserva reserva;
        if (!plan.bloquear.isEmpty()) {
            reserva = guardas::detalle::bloquear(db, guardas::detalle::sentenciaBloqueoNombres(plan.bloquear),
                                                 UsoTablas::Cambiar);
            // One gone by the time it is held: the plan is made again.
            if (reserva.codigo == kTablaQueFalta)
                reserva.codigo = kReintentarReserva;
        }
        if (reserva.valida()) {
            if (trasBloquear)
                trasBloquear(db);
            reserva = juzgarReserva(db, tablas, UsoTablas::Cambiar, plan);
        }
        if (reserva.valida())
            return {};
        db.rollback();
        if (reserva.codigo == kReintentarReserva)
            continue;
        if (reserva.codigo == kTablaQueFalta)
            return {reserva.error, kTablaQueFalta};
        return reserva;
    }
    return {textoSinRevisar(), {}};
}
