# Manuales: the machine manuals stored in the base.
target_sources(ulmavera_suite PRIVATE
    manuales/ModeloManuales.h manuales/ModeloManuales.cpp
    manuales/TrabajadorManuales.h manuales/TrabajadorManuales.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})
