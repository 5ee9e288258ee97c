#pragma once

#include "OcurrenciaTurno.h"
#include "Turno.h"
#include "Valor.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <optional>

class FuenteDatos;

// Everything a block evaluator may look at. `elegidos` is shared by all the
// blocks of one evaluation, so random picks of different blocks never repeat
// a row of the same table.
struct ContextoBloque
{
    QString idNodo;
    QVariantMap params;
    QHash<QString, QList<Valor>> entradas;
    FuenteDatos *fuente = nullptr;
    QDateTime ahora;
    std::optional<OcurrenciaTurno> turno;
    QList<Turno> turnos;
    QByteArray semilla;
    QHash<QString, QSet<QString>> *elegidos = nullptr;
};
