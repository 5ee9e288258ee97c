# Laboratorio: the private local server and its models.
target_sources(ulmavera_suite PRIVATE
    laboratorio/BaseLocal.h laboratorio/BaseLocal.cpp
    laboratorio/ProveedorLocalPg.h laboratorio/ProveedorLocalPg.cpp
)
