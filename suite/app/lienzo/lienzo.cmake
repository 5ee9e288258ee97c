# Lienzo: the block canvas of the assignment plans.
target_sources(ulmavera_suite PRIVATE
    lienzo/ModeloLienzo.h lienzo/ModeloLienzo.cpp lienzo/ModeloLienzoGrafo.cpp lienzo/ModeloLienzoPlanes.cpp
    lienzo/ModeloLienzoEvaluacion.cpp lienzo/ModeloLienzoPortapapeles.cpp lienzo/ModeloLienzoOpciones.cpp
    lienzo/ModeloLienzoCopia.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})
