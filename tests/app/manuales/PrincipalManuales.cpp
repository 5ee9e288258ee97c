/*
 * Hands the suite's name and its environment class to the entry-point macro.
 */
#include "EntornoManuales.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(manuales, EntornoManuales)
