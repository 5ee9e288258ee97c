#pragma once

#include "Asignacion.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// Empty when the assignments can all stand together; otherwise the first clash,
// worded for the user. One operator at two stations goes before one station
// given twice, and among clashes of one kind the smallest key speaks, whatever
// the order of the assignments.
QString conflictosEstaciones(const QList<Asignacion> &asignaciones);

// "espera" or "interrumpe", read from the first request block of a stored
// graph without running it, as the board needs it for the plan it applies.
QString politicaSolicitudes(const QJsonObject &grafo);
