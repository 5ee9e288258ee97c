#pragma once

#include "Programa.h"

#include <QJsonObject>
#include <QString>

// The document of a plan or a simulation: {"formato": 1, "nodos": [...],
// "cables": [...]}. A new object at every call.
QJsonObject grafoVacio();
// Compact UTF-8 JSON text, the form every document is stored and bound in.
QString jsonCompacto(const QJsonObject &objeto);

// Reading a stored program never fails: what cannot be used is left out, and
// the evaluation reports the consequences block by block.
Programa leerPrograma(const QJsonObject &grafo);

// Empty when the cable may be drawn; otherwise the reason, for the user.
QString revisarCable(const QJsonObject &grafo, const QString &desde, const QString &salida, const QString &hacia,
                     const QString &entrada);
