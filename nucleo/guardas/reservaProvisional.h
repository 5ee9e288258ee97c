/*
 * Declares the reservation both whole, as reservarTablas, and as its three steps, for callers that
 * need to act between them.
 */
#pragma once

// Stand-in for the table reservation until it lands in guardasSql.h; removed
// on that merge.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

enum class UsoTablas { Leer, Guardar };

struct Reserva
{
    QString error;
    // Empty when valid or refused by rules; otherwise a server code, "-" or "reintentar".
    QString codigo;
    bool valida() const { return error.isEmpty(); }
};

Reserva reservarTablas(QSqlDatabase db, const QStringList &tablas, UsoTablas uso,
                       const std::function<void(QSqlDatabase)> &despuesDeBloquear = {});

struct PlanReserva
{
    QStringList bloquear;
    // Stays true for an empty plan; bloquearPlan locks nothing when it is false.
    bool directo = true;
    QString error, codigo;
};
PlanReserva planearReserva(QSqlDatabase db, const QStringList &tablas);
Reserva bloquearPlan(QSqlDatabase db, const PlanReserva &plan);
Reserva juzgarReserva(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, const PlanReserva &plan);
