#pragma once

#include "Programa.h"

#include <QJsonObject>
#include <QString>

// Reading a stored program never fails: what cannot be used is left out, and
// the evaluation reports the consequences block by block.
Programa leerPrograma(const QJsonObject &grafo);

// Empty when the cable may be drawn; otherwise the reason, for the user.
QString revisarCable(const QJsonObject &grafo, const QString &desde, const QString &salida, const QString &hacia,
                     const QString &entrada);
