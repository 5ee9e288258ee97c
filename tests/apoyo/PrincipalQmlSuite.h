#pragma once

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// The main of a Qt Quick Test program of the Suite's screens. The screens live
// in the Suite's module, beside the kit and the style: all three are static
// modules, their plugins linked in and imported here, as the program does.
#define PRINCIPAL_QML_SUITE(nombre, Entorno)                                                                           \
    Q_IMPORT_QML_PLUGIN(UlmaveraSuitePlugin)                                                                           \
    Q_IMPORT_QML_PLUGIN(Ulmavera_ComunPlugin)                                                                          \
    Q_IMPORT_QML_PLUGIN(Ulmavera_EstiloPlugin)                                                                         \
    QUICK_TEST_MAIN_WITH_SETUP(nombre, Entorno)
