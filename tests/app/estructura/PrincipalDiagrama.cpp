/*
 * Names EntornoDiagrama as the environment of the diagrama QML suite.
 */
#include "EntornoDiagrama.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(diagrama, EntornoDiagrama)
