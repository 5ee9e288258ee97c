#pragma once

#include "Contexto.h"
#include "ParamDef.h"
#include "PinDef.h"
#include "PorcentajesOee.h"
#include "Resultado.h"
#include "SumasOee.h"
#include "Tabla.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// "oee": availability, performance, quality and their product, per station
// and for the whole table, from the readings of the machines (time, state,
// cumulative good and bad counters), a state catalogue and, optionally, the
// ideal cycle of each station.
namespace tablero {

// The nine machine columns of the process block, then colCicloIdeal,
// clasePerdida and clasePlaneado; built once.
const QList<ParamDef> &paramsOee();
// The table, one pin per column of the output table and the four totals;
// the same whatever the node holds.
QList<PinDef> salidasOee(const QJsonObject &params, const QJsonArray &esquema);
// estacion_id, disponibilidad, rendimiento, calidad, oee, buenas, malas,
// totales.
QStringList columnasOee();
// The ids of the total pins: oee, disponibilidad, rendimiento, calidad.
QStringList clavesTotalesOee();
PorcentajesOee totalesOee(const SumasOee &sumas);
// The column that parameter `id` names in `tabla`, or -1. An empty name is
// an error unless `opcional`; a name the table lacks always is. Only the
// first error is kept, so the look-ups can run one after another and the
// first failure is the one reported.
int columnaOee(const Contexto &contexto, const Tabla &tabla, const QString &id, bool opcional, QString &error);

Resultado evaluarOee(const Contexto &contexto);

} // namespace tablero
