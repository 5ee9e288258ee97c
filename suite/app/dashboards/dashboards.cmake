# Dashboards: the dashboards model of the editor and of the viewer.
target_sources(ulmavera_suite PRIVATE
    dashboards/ModeloTablero.h dashboards/ModeloTablero.cpp
    dashboards/ModeloTableroAlmacen.cpp
    dashboards/ModeloTableroEdicion.cpp
    dashboards/TrabajadorTablero.h dashboards/TrabajadorTablero.cpp
    dashboards/FilaNodo.h
    dashboards/ModeloNodosTablero.h dashboards/ModeloNodosTablero.cpp
    dashboards/filasTablero.h dashboards/filasTablero.cpp
    dashboards/catalogosPractica.h dashboards/catalogosPractica.cpp
    dashboards/plantillasPractica.h dashboards/plantillasPractica.cpp
    dashboards/opcionesAsistenteVsm.h dashboards/opcionesAsistenteVsm.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The published dashboards viewer: the section's screen, one page, the section's
# tool bar and their pieces.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        dashboards/VistaDashboards.qml
        dashboards/EntradaDashboard.qml
        dashboards/EncabezadoDashboard.qml
        dashboards/PestanaDashboard.qml
        dashboards/PaginaDashboard.qml
        dashboards/BloquePagina.qml
        dashboards/FlechaPagina.qml
        dashboards/DashboardsHerramientas.qml
)
