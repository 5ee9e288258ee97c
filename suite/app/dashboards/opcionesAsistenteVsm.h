#pragma once

#include "catalogosPractica.h"
#include "dashboards/OpcionesVsm.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// What the "Nuevo VSM" wizard chose, checked against the table list the
// dashboards model holds (not against the base: a table dropped since the
// last list shows up later as a block error). `nombre` comes trimmed and
// already checked. On refusal the optional is empty and `error` says why.
//
// The practice catalogues go in only when asked for and every station is a
// practice table; otherwise they are left out without a word.
std::optional<tablero::OpcionesVsm> opcionesAsistenteVsm(const QString &nombre, const QVariantMap &opciones,
                                                         const QVariantList &tablas, const QVariantMap &catalogos,
                                                         const PlantillaLinea &plantilla, QString *error);
