#pragma once

// quitarSeguridadFilas, tablaConReglas and their texts live with the other SQL
// guards of the engines, which read the company tables too.
#include "guardasSql.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// What a department may do with the company tables, decided the same way by
// every section that reads or changes them on the user's behalf.

QString mensajePermiso(const QString &error, const QString &accion, const QString &codigo);

// The Suite's own tables keep the record of its schema steps, its accounts
// and its manuals: one slip from a sheet or the structure editor damages
// them, whoever the account. They are those of its schema `ulmavera`, and any
// table that carries, or whose schema carries, "ulmavera:interna" as its whole
// comment. A condition over pg_class c and pg_namespace n, and why such a
// table (its name as the person reads it) is only read.
QString condicionTablaDeLaSuite();
QString textoTablaDeLaSuite(const QString &tabla);

// Inside the caller's READ COMMITTED transaction: row security off and, unless
// `soloSeguridad`, the table held and judged by reservarTablas before anything
// plans it.
bool reservarLectura(QSqlDatabase db, const QString &tabla, bool soloSeguridad, QString *error);

// A read of one snapshot (REPEATABLE READ): planned before its transaction
// begins, then held first thing inside it, a plant's table too (in ACCESS
// SHARE), so that the snapshot, which the first SELECT takes, comes after
// whatever rewrite the lock waited for. Reintentar: the plan went stale
// (planCaduco: the table's family changed in between); roll back, plan
// again and start again.
enum class EstadoReserva { Hecha, Reintentar, Fallo };
// `nombre`, when given, gets the table's name as the server quotes it.
std::optional<PlanReserva> planearLectura(QSqlDatabase db, const QString &tabla, QString *error,
                                          QString *nombre = nullptr);
EstadoReserva reservarLecturaUnaFoto(QSqlDatabase db, const QString &tabla, const PlanReserva &plan, QString *error);
