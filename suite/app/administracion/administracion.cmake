# Administración: people and accounts, departments and permissions, collector
# stations.
target_sources(ulmavera_suite PRIVATE
    administracion/TextoErrorAd.h administracion/TextoErrorAd.cpp
    administracion/ModeloCuentas.h administracion/ModeloCuentas.cpp
    administracion/CambioPermiso.h
    administracion/ModeloPermisos.h administracion/ModeloPermisos.cpp
    administracion/ModeloRaspberry.h administracion/ModeloRaspberry.cpp
    administracion/nombrepi.h administracion/nombrepi.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# Administración's screens: the state the frame keeps, the tool bar, the
# options panel with its person and department panels and dialogs, the
# content and the people tab with its cell and account row.
# The departments tab: its letters, headers, cells, rows and columns panel.
# The Raspberry tab: its station cards and the local base's network switch.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        administracion/EstadoAd.qml
        administracion/DialogoConfirmarAd.qml
        administracion/DialogoClaveUnaVez.qml
        administracion/DialogoDepartamentoAd.qml
        administracion/AdHerramientas.qml
        administracion/PanelPersonaAd.qml
        administracion/PanelDepartamentosAd.qml
        administracion/AdOpciones.qml
        administracion/CeldaPersona.qml
        administracion/FilaCuentaPersona.qml
        administracion/PestanaPersonas.qml
        administracion/LetraPermisoAd.qml
        administracion/CabeceraRolAd.qml
        administracion/CeldaPermisosAd.qml
        administracion/FilaPermisosAd.qml
        administracion/PanelColumnasAd.qml
        administracion/PestanaDepartamentos.qml
        administracion/TarjetaPiAd.qml
        administracion/RedLocalPi.qml
        administracion/PestanaRaspberry.qml
        administracion/AdContenido.qml
)
