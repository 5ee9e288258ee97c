# Logística: the production requests.
target_sources(ulmavera_suite PRIVATE
    logistica/ModeloSolicitudes.h logistica/ModeloSolicitudes.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})
