/*
 * Hands the shared macro the suite's name and its environment class.
 */
#include "EntornoLaboratorio.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(laboratorio, EntornoLaboratorio)
