#include "EntornoDiagrama.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

QUICK_TEST_MAIN_WITH_SETUP(diagrama, EntornoDiagrama)
