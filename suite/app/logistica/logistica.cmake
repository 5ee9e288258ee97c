# Logística: the production requests.
target_sources(ulmavera_suite PRIVATE
    logistica/ModeloSolicitudes.h logistica/ModeloSolicitudes.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# Logística: the requests screen with its form, row and edit dialog; Asignaciones:
# the folders, the new-folder wizard and the section's tool bar.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        logistica/SolicitudesContenido.qml
        logistica/FormularioSolicitud.qml
        logistica/FilaSolicitud.qml
        logistica/BotonFila.qml
        logistica/DialogoEditarSolicitud.qml
        logistica/CarpetasContenido.qml
        logistica/AsistenteProgramacion.qml
        logistica/LogisticaHerramientas.qml
)
