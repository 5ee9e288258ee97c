#pragma once

#include "Agente.h"
#include "ContextoSimulacion.h"
#include "DefBloque.h"
#include "ResultadoSimulacion.h"
#include "Valor.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class FuenteDatos;

// Told the simulated time after every 500th event; false stops the run.
using ProgresoSimulacion = std::function<bool(const QDateTime &hora)>;
// Where the run finds the block kinds of the program's nodes.
using BuscadorBloques = std::function<const DefBloque *(const QString &tipo)>;

// Plays a Laboratorio program over [desde, hasta] as a discrete-event
// simulation. The ordinary blocks are evaluated once, at desde; the blocks
// with simulation hooks then make and pass pieces event by event. The same
// program, range, seed and data always give the same result. Runs wholly on
// the calling thread; only `progreso` may talk to another.
ResultadoSimulacion correrSimulacion(const QJsonObject &programa, const QDateTime &desde, const QDateTime &hasta,
                                     FuenteDatos &fuente, quint32 semilla, const ProgresoSimulacion &progreso);
// The same with block kinds found elsewhere than in the catalogue.
ResultadoSimulacion correrSimulacion(const QJsonObject &programa, const QDateTime &desde, const QDateTime &hasta,
                                     FuenteDatos &fuente, quint32 semilla, const ProgresoSimulacion &progreso,
                                     const BuscadorBloques &buscar);

// The run's seed mixed with the node id, so each node draws on its own.
quint32 semillaNodo(quint32 semilla, const QString &idNodo);
// An ordinary block's value as a simulation node receives it.
QVariantMap valorComoMapa(const Valor &valor);
ResultadoSimulacion resultadoConError(const QString &error);
// The simulated clock runs on instants (milliseconds since the epoch); pieces
// and hooks see them in the same kind of time as the run's range.
QDateTime horaSimulada(qint64 ms, const QDateTime &como);
// A parameter of the node, as the runner left it in the node's state.
QVariant parametroNodo(const QVariantMap &estado, const QString &idParam);
