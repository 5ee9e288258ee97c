/*
 * Passes the programacion suite and its EntornoProgramacion environment to PRINCIPAL_QML_SUITE.
 */
#include "EntornoProgramacion.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(programacion, EntornoProgramacion)
