#pragma once

#include "Agente.h"

#include <QDateTime>
#include <QString>

#include <functional>

class FuenteDatos;

// What a simulation hook may use. A new one is made for every call, so a hook
// that schedules work keeps copies of `emitir` and `programar`, never the
// context itself.
struct ContextoSimulacion
{
    QDateTime ahora;
    FuenteDatos *fuente = nullptr;
    // Hands a piece to the blocks cabled to that output of this node, at once.
    std::function<void(const QString &salida, const Agente &agente)> emitir;
    // Runs the action at that simulated time, behind everything already due then.
    std::function<void(const QDateTime &hora, std::function<void()> accion)> programar;
    // This node's own seed: its draws do not depend on the other nodes.
    quint32 semilla = 0;
};
