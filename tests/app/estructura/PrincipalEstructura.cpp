/*
 * Names EntornoEstructura as the environment of the estructura QML suite.
 */
#include "EntornoEstructura.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(estructura, EntornoEstructura)
