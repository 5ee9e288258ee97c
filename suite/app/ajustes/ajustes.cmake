# Ajustes: the settings file, the appearance file, the local JSON copies and
# the credential stores.
target_sources(ulmavera_suite PRIVATE
    ajustes/AlmacenClaves.h ajustes/AlmacenClaves.cpp
    ajustes/AlmacenLlavero.h ajustes/AlmacenLlavero.cpp
    ajustes/AlmacenMemoria.h ajustes/AlmacenMemoria.cpp
    ajustes/Apariencia.h ajustes/Apariencia.cpp
    ajustes/Configuracion.h ajustes/Configuracion.cpp
    ajustes/CopiaLocal.h ajustes/CopiaLocal.cpp
)
target_include_directories(ulmavera_suite PUBLIC ${CMAKE_CURRENT_LIST_DIR})
