#include "EntornoQml.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// The kit and the style are static modules: their plugins are linked in and
// imported here, as the program does.
Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)
Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)

QUICK_TEST_MAIN_WITH_SETUP(ulmavera, EntornoQml)
