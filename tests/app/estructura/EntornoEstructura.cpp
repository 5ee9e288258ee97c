/*
 * Starts a new session whenever a QML engine is prepared.
 */
#include "EntornoEstructura.h"

void EntornoEstructura::prepararMotor(QQmlEngine *) { nuevaSesion(); }
