#pragma once

#include "juicioInterno.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

// The reservation's passes, shared with the reader that holds again what it
// held last time. For the guards' own files only.
namespace guardas::detalle {

QList<Miembro> miembrosDe(const PlanReserva &plan);
Reserva reservarDesde(QSqlDatabase db, const QStringList &tablas, UsoTablas uso,
                      const std::function<void(QSqlDatabase)> &despuesDeBloquear,
                      const std::function<void(QSqlDatabase)> &antesDeBloquear, const QList<Miembro> &previos,
                      const QStringList &pedidasPrevias, QList<Miembro> *tomadas, QStringList *pedidas);

}  // namespace guardas::detalle
