#pragma once

#include "ContextoBloque.h"
#include "ParamBloque.h"
#include "PinBloque.h"
#include "ResultadoBloque.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

// The simulation runner's own records; the catalogue only carries its hooks.
struct ContextoSimulacion;
struct Agente;

// One block kind of plans and simulations.
struct DefBloque
{
    QString tipo;
    QString nombre;
    QString categoria;
    QList<PinBloque> entradas;
    QList<PinBloque> salidas;
    QList<ParamBloque> params;
    int prioridad = 2;
    bool esTv = false;
    bool mostrarEnTablero = false;
    bool soloSimulacion = false;
    std::function<ResultadoBloque(ContextoBloque &)> evaluar;
    std::function<void(ContextoSimulacion &, QMap<QString, QVariant> &)> alIniciar;
    std::function<void(ContextoSimulacion &, const QString &, const Agente &, QMap<QString, QVariant> &)> alLlegarAgente;
};
