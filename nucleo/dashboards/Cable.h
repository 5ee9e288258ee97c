#pragma once

#include <QString>

namespace tablero {

// From output pin `pinDe` of node `de` into input pin `pinA` of node `a`.
struct Cable
{
    QString de;
    QString pinDe;
    QString a;
    QString pinA;

    bool operator==(const Cable &) const = default;
};

} // namespace tablero
