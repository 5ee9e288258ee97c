# Estructura: the catalogue of the tables, structure changes, the sheet of one
# table and its export.
target_sources(ulmavera_suite PRIVATE
    estructura/ColumnaExportar.h
    estructura/ColumnaHoja.h
    estructura/ConsultaExportar.h
    estructura/EditorEstructura.h estructura/EditorEstructura.cpp
    estructura/ExportadorHoja.h estructura/ExportadorHoja.cpp
    estructura/FilaHoja.h
    estructura/FiltroHoja.h
    estructura/LectorEstructura.h estructura/LectorEstructura.cpp
    estructura/ModeloEstructura.h estructura/ModeloEstructura.cpp
    estructura/ModeloHoja.h estructura/ModeloHoja.cpp
    estructura/TablaCat.h
    estructura/filtrosHoja.h estructura/filtrosHoja.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})
