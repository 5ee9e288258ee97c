#pragma once

#include "OcurrenciaTurno.h"
#include "Turno.h"
#include "Ventana.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Shifts and time windows. Everything here works on its arguments only: the
// caller brings the shift list (in start order, which breaks ties) and `ahora`.

OcurrenciaTurno ocurrenciaTurno(const Turno &turno, const QDate &fecha);
std::optional<OcurrenciaTurno> turnoActual(const QList<Turno> &turnos, const QDateTime &ahora);
std::optional<OcurrenciaTurno> ultimoTurno(const QList<Turno> &turnos, const QString &nombre, const QDateTime &ahora);

QStringList clavesPeriodo(const QList<Turno> &turnos);
QString nombrePeriodo(const QString &clave);
std::optional<Ventana> resolverPeriodo(const QString &clave, const QList<Turno> &turnos, const QDateTime &ahora);

// Empty when the list may be saved; otherwise the first problem, for the user.
QString validarTurnos(const QList<Turno> &turnos);
