/*
 * Hands EntornoLienzo to the macro that runs the QML tests.
 */
#include "EntornoLienzo.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(lienzo, EntornoLienzo)
