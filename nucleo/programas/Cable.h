#pragma once

#include <QString>

// From output `salida` of node `desde` into input `entrada` of node `hacia`.
struct Cable
{
    QString desde;
    QString salida;
    QString hacia;
    QString entrada;
};
