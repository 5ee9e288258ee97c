# Bd: connections to PostgreSQL, a password kept in memory and wiped, the
# connection a worker keeps on its thread, the identifier and permission
# guards, the statement that carries a secret, the SCRAM verifier and
# provisional passwords, and the schema steps of the company base.
target_sources(ulmavera_suite PRIVATE
    bd/ClaveEnMemoria.h bd/ClaveEnMemoria.cpp
    bd/ConexionBd.h bd/ConexionBd.cpp
    bd/ConexionPg.h bd/ConexionPg.cpp
    bd/ConexionTrabajador.h bd/ConexionTrabajador.cpp
    bd/ConsultaSecreta.h bd/ConsultaSecreta.cpp
    bd/Contrasenas.h bd/Contrasenas.cpp
    bd/NombresSql.h bd/NombresSql.cpp
    bd/PasosBase.h bd/PasosBase.cpp
    bd/Permisos.h bd/Permisos.cpp
)
target_include_directories(ulmavera_suite PUBLIC ${CMAKE_CURRENT_LIST_DIR})
