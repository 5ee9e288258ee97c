#pragma once

#include "EvaluacionPrograma.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

class FuenteDatos;

// Runs a program once, block after block in dependency order, and gathers what
// the plant sees of it: each block's result, the TV block's assignments (all
// or none), the board cards and the request policy. It never fails as a whole;
// every problem is in the result. The same graph, seed, moment, data and shift
// give the same result, random picks included. An empty `turno` means the
// shift running at `ahora`.
EvaluacionPrograma evaluarPrograma(const QJsonObject &grafo, qint64 semilla, const QDateTime &ahora,
                                   FuenteDatos &fuente, const QString &turno);
