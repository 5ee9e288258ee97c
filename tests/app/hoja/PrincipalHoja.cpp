/*
 * Builds the hoja QML suite's entry point with EntornoHoja as environment.
 */
#include "EntornoHoja.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(hoja, EntornoHoja)
