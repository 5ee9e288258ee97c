# Laboratorio: the private local server and its models.
target_sources(ulmavera_suite PRIVATE
    laboratorio/BaseLocal.h laboratorio/BaseLocal.cpp
    laboratorio/ControlPractica.h laboratorio/ControlPractica.cpp
    laboratorio/DatosLinea.h
    laboratorio/EstadoLinea.h laboratorio/EstadoLinea.cpp
    laboratorio/ModeloSimulacion.h laboratorio/ModeloSimulacion.cpp
    laboratorio/ProveedorLocalPg.h laboratorio/ProveedorLocalPg.cpp
    laboratorio/SimuladorPractica.h laboratorio/SimuladorPractica.cpp
    laboratorio/SimuladorPracticaTablas.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The section's screens (content, mark, tool bar and its dialog), the
# practice-line panel and its parts, and the simulation history views: the
# table under a Vista de tabla block and the whole history of one block.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        laboratorio/LaboratorioContenido.qml
        laboratorio/MarcoLaboratorio.qml
        laboratorio/LaboratorioHerramientas.qml
        laboratorio/MensajeSimulacion.qml
        laboratorio/DialogoNuevaSimulacion.qml
        laboratorio/LineaPractica.qml
        laboratorio/EncabezadoPractica.qml
        laboratorio/MarchaPractica.qml
        laboratorio/DemandaPractica.qml
        laboratorio/KanbanPractica.qml
        laboratorio/MaquinasPractica.qml
        laboratorio/DialogoReiniciarPractica.qml
        laboratorio/TablaVista.qml
        laboratorio/BotonFilasTabla.qml
        laboratorio/FilaTablaVista.qml
        laboratorio/HistorialSimulacion.qml
)
