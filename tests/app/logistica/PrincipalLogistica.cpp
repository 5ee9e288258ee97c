/*
 * Hands EntornoLogistica to the shared macro as the logistica suite's environment.
 */
#include "EntornoLogistica.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(logistica, EntornoLogistica)
