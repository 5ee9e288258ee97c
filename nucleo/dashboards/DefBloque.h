#pragma once

#include "Contexto.h"
#include "ParamDef.h"
#include "PinDef.h"
#include "Resultado.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

namespace tablero {

// The output pins of a node, from its parameters and the columns recorded in
// its `esquema`: computed every time, never stored in the document.
using FuncionSalidas = std::function<QList<PinDef>(const QJsonObject &params, const QJsonArray &esquema)>;
using FuncionEvaluar = std::function<Resultado(const Contexto &contexto)>;

// One block kind of the dashboards. Declared in code by the block families
// and never changed once the catalogue is built, so every thread reads it
// without locks.
struct DefBloque
{
    // Stored in the documents: never rename one.
    QString tipo;
    QString nombre;
    // The palette group: "Datos", "Gráficas", "Página", "Cálculos", "VSM".
    QString categoria;
    QList<PinDef> entradas;
    QList<ParamDef> params;
    // Draws a view, so it belongs on a page.
    bool visual = false;
    bool esMarco = false;
    double ancho = 240;
    // 0: the block takes the height its pins need.
    double alto = 0;
    // Unset: the kind has no outputs.
    FuncionSalidas salidas;
    // Unset: a node of this kind gives an empty result and no error.
    FuncionEvaluar evaluar;
};

} // namespace tablero
