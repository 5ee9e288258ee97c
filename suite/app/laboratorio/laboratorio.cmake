# Laboratorio: the private local server and its models.
target_sources(ulmavera_suite PRIVATE
    laboratorio/BaseLocal.h laboratorio/BaseLocal.cpp
    laboratorio/ControlPractica.h laboratorio/ControlPractica.cpp
    laboratorio/DatosLinea.h
    laboratorio/EstadoLinea.h laboratorio/EstadoLinea.cpp
    laboratorio/ModeloSimulacion.h laboratorio/ModeloSimulacion.cpp
    laboratorio/ProveedorLocalPg.h laboratorio/ProveedorLocalPg.cpp
    laboratorio/SimuladorPractica.h laboratorio/SimuladorPractica.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})
