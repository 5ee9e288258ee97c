# Sesion: the session singleton and its parts, the module catalogue, the null
# local-base provider, and the helpers the session uses to reach and describe a
# base.
target_sources(ulmavera_suite PRIVATE
    sesion/AyudasSesion.h sesion/AyudasSesion.cpp
    sesion/Modulos.h sesion/Modulos.cpp
    sesion/ProveedorLocalNulo.h sesion/ProveedorLocalNulo.cpp
    sesion/Sesion.h sesion/Sesion.cpp
    sesion/SesionBases.cpp
    sesion/SesionCarpetas.cpp
    sesion/SesionCierre.cpp
    sesion/SesionEmpresa.cpp
    sesion/SesionEntrada.cpp
    sesion/SesionEstructuraAdministracion.cpp
    sesion/SesionSecciones.cpp
    sesion/SesionServidor.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PUBLIC ${CMAKE_CURRENT_LIST_DIR})
