/*
 * Starts a new session each time an engine is prepared.
 */
#include "EntornoLienzo.h"

void EntornoLienzo::prepararMotor(QQmlEngine *) { nuevaSesion(); }
