#pragma once

#include "Asignacion.h"
#include "OcurrenciaTurno.h"
#include "ResultadoBloque.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The outcome of running a whole program once. When `errorTv` says why, the
// plan gives no assignments at all rather than a partial set.
struct EvaluacionPrograma
{
    QHash<QString, ResultadoBloque> resultados;
    QList<Asignacion> asignaciones;
    QList<QPair<QString, QString>> tarjetas;
    QString errorTv;
    std::optional<OcurrenciaTurno> turno;
    QString errorFuente;
    QString politica;
};
