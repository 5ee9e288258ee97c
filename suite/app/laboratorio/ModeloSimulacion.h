#pragma once

#include "lienzo/ModeloLienzo.h"

// The simulations of the Laboratorio: the block canvas on the local base,
// over the table of simulations instead of the plans.
class ModeloSimulacion : public ModeloLienzo
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión crea las simulaciones al abrir el Laboratorio")

public:
    ModeloSimulacion(const ConexionBd &conexion, const QString &contrasena, QObject *parent = nullptr);
    ~ModeloSimulacion() override;

public Q_SLOTS:
    // A simulation is evaluated only when it is run.
    void recalcular() override;
};
