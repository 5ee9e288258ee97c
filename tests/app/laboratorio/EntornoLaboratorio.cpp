/*
 * Gives the engine the program's own letters, then closes its network.
 */
#include "EntornoLaboratorio.h"

void EntornoLaboratorio::prepararMotor(QQmlEngine *motor)
{
    cargarLetrasDelPrograma();
    cerrarRed(motor);
}
