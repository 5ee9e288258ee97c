# Oficina: the services the shell shares with the session (plant clock,
# notice history, session-lock watcher).
target_sources(ulmavera_suite PRIVATE
    oficina/FiltroWindows.h oficina/FiltroWindows.cpp
    oficina/HistorialAvisos.h oficina/HistorialAvisos.cpp
    oficina/RelojPlanta.h oficina/RelojPlanta.cpp
    oficina/VigilanteSesion.h oficina/VigilanteSesion.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# logind on Linux is reached over D-Bus; Windows wants its own session API.
target_link_libraries(ulmavera_suite PUBLIC Qt6::DBus)
if(WIN32)
    target_link_libraries(ulmavera_suite PRIVATE wtsapi32)
endif()

# Oficina: the shell's screens (tool-bar buttons, settings and account dialogs).
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        oficina/BotonSimbolo.qml
        oficina/BotonHora.qml
        oficina/BotonAjustes.qml
        oficina/DialogoAjustes.qml
        oficina/EtiquetaAjuste.qml
        oficina/DialogoCuentaLocal.qml
        oficina/DialogoCambiarContrasena.qml
        oficina/AvisoEntrada.qml
        oficina/AvisoSeccion.qml
        oficina/BarraSeccion.qml
        oficina/Conmutador.qml
        oficina/DialogoCambiosEditor.qml
        oficina/DialogoCambiosLienzo.qml
        oficina/MarcoOficina.qml
        oficina/PiezasAdministracion.qml
        oficina/PiezasAsignaciones.qml
        oficina/PiezasEstructura.qml
        oficina/PiezasLaboratorio.qml
        oficina/PiezasManuales.qml
        oficina/PiezasOficina.qml
        oficina/PiezasProgramacion.qml
        oficina/PiezasTarjetas.qml
        oficina/SeccionPendiente.qml
        oficina/SelectorBases.qml
        oficina/TableroMaximizado.qml
)
