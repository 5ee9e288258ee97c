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
