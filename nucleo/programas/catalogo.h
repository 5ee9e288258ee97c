#pragma once

#include "DefBloque.h"
#include "PinBloque.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The one catalogue of block kinds of plans and simulations. It is built once,
// on first use from any thread, and only read afterwards.

const QList<DefBloque> &catalogoBloques();
const DefBloque *buscarBloque(const QString &tipo);
QStringList categoriasBloques();

// Pin types. "renglon:$tabla" stands for a row of the table the node chose, so
// both ends of a cable are resolved against their own node before comparing.
QString resolverTipoPin(const QString &tipo, const QVariantMap &params);
bool tiposCompatibles(const QString &salida, const QString &entrada);
QString etiquetaTipoPin(const QString &tipo);

const PinBloque *buscarPin(const QList<PinBloque> &pines, const QString &id);
