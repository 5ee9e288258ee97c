#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QStringList>

#include <vector>

// The pieces that reached one table view during one run, in arrival order, as
// flat sequences: a run may bring two million of them, so no object is made
// per piece. The node's state holds it through a shared pointer, so every
// copy of the state (the run's result, the model's) shares the one history.
struct HistorialAgentes
{
    std::vector<qint64> horas;      // milliseconds since the epoch
    std::vector<quint8> rechazos;   // 1 for a rejected piece
    std::vector<quint16> estaciones; // position in `nombres`
    QStringList nombres;             // distinct station names, by first appearance
    // The position found last: pieces of one station come in runs.
    qsizetype ultimaEstacion = -1;
};
Q_DECLARE_METATYPE(QSharedPointer<HistorialAgentes>)
