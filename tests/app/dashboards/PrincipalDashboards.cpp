/*
 * Registers the dashboards QML test suite and runs it with EntornoDashboards.
 */
#include "EntornoDashboards.h"
#include "PrincipalQmlSuite.h"

PRINCIPAL_QML_SUITE(dashboards, EntornoDashboards)
