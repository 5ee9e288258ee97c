/*
 * Runs the board's QML test suite with EntornoTablero as its environment.
 */
#include "EntornoTablero.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(tablero, EntornoTablero)
