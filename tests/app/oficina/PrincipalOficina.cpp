/*
 * Binds the oficina QML suite to EntornoOficina as its environment.
 */
#include "EntornoOficina.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(oficina, EntornoOficina)
