/*
 * Ties the administracion Qt Quick Test suite to EntornoAdministracion, its environment.
 */
#include "EntornoAdministracion.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(administracion, EntornoAdministracion)
