/*
 * Hands the suite name and its environment class to PRINCIPAL_QML_SUITE.
 */
#include "EntornoGraficas.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(graficas, EntornoGraficas)
