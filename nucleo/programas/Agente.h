#pragma once

#include <QDateTime>
#include <QString>

// One simulated piece. Blocks copy it freely; the runner gives it its number
// the first time it is emitted, so a piece handed on keeps the same `id`.
struct Agente
{
    QDateTime hora;
    QString estacion;
    bool rechazo = false;
    qint64 id = 0;
};
