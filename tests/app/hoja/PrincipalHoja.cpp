#include "EntornoHoja.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// The sheet's pieces live in the Suite's module, beside the kit and the style.
Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

QUICK_TEST_MAIN_WITH_SETUP(hoja, EntornoHoja)
