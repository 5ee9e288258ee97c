#include "ModeloSimulacion.h"

ModeloSimulacion::ModeloSimulacion(const ConexionBd &conexion, const QString &contrasena, QObject *parent)
    : ModeloLienzo(conexion, contrasena, parent, false)
{
}

ModeloSimulacion::~ModeloSimulacion() = default;

void ModeloSimulacion::recalcular()
{
}
