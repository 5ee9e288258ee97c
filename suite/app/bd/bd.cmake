# Bd: connections to PostgreSQL and what the sections share to reach them (the
# password provider, the local-base provider interface and the thread its long
# work runs on, a connection closed on leaving a scope), the connection a worker
# keeps on its thread, a password kept in memory and wiped, the identifier and
# permission guards, the statement that carries a secret and what is shown of a
# server's failure, the SCRAM verifier and provisional passwords, and the schema
# steps of the company base; the tests' check of what the window's thread sends
# on a timer's tick.
target_sources(ulmavera_suite PRIVATE
    bd/AvisosBd.h bd/AvisosBd.cpp
    bd/CancelacionSentencia.h bd/CancelacionSentencia.cpp
    bd/ClaveEnMemoria.h bd/ClaveEnMemoria.cpp
    bd/AvisoLectura.h
    bd/ConexionBd.h bd/ConexionBd.cpp
    bd/ConexionPg.h bd/ConexionPg.cpp
    bd/ConexionTrabajador.h bd/ConexionTrabajador.cpp
    bd/ConsultaSecreta.h bd/ConsultaSecreta.cpp
    bd/MensajeServidor.h bd/MensajeServidor.cpp
    bd/Contrasenas.h bd/Contrasenas.cpp
    bd/HiloAparte.h bd/HiloAparte.cpp
    bd/HiloSuelto.h bd/HiloSuelto.cpp
    bd/NombresSql.h bd/NombresSql.cpp
    bd/PasosBase.h bd/PasosBase.cpp
    bd/TrabajadorBd.h bd/TrabajadorBd.cpp
    bd/Permisos.h bd/Permisos.cpp
    bd/ProveedorContrasena.h
    bd/ProveedorLocal.h
    bd/VigiaVentana.h bd/VigiaVentana.cpp
)
target_include_directories(ulmavera_suite PUBLIC ${CMAKE_CURRENT_LIST_DIR})
