# Estructura: the catalogue of the tables, structure changes, the sheet of one
# table and its export.
target_sources(ulmavera_suite PRIVATE
    estructura/CeldaPg.h estructura/CeldaPg.cpp
    estructura/ColumnaExportar.h
    estructura/ColumnaHoja.h
    estructura/ConsultaExportar.h
    estructura/CancelacionExportacion.h estructura/CancelacionExportacion.cpp
    estructura/EditorEstructura.h estructura/EditorEstructura.cpp
    estructura/EscritorTabla.h estructura/EscritorTabla.cpp
    estructura/ExportadorHoja.h estructura/ExportadorHoja.cpp
    estructura/FilaHoja.h
    estructura/FiltroHoja.h
    estructura/LectorEstructura.h estructura/LectorEstructura.cpp
    estructura/ModeloEstructura.h estructura/ModeloEstructura.cpp
    estructura/ModeloHoja.h estructura/ModeloHoja.cpp
    estructura/ModeloHojaAcciones.cpp
    estructura/ModeloHojaEdicion.cpp
    estructura/TablaCat.h
    estructura/correrExportacion.h estructura/correrExportacion.cpp
    estructura/correrGuardado.h estructura/correrGuardado.cpp
    estructura/filtrosHoja.h estructura/filtrosHoja.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# The XLSX writer: Debian's libxlsxwriter.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(ulmavera_suite PRIVATE PkgConfig::XLSXWRITER)

# Estructura: the section's shared state, the base selector and its border,
# the table node and key cable of the diagram, the structure dialogs, and the
# diagram's tool bar and options panel, the diagram and its connection form.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        estructura/EstadoEstructura.qml
        estructura/SelectorBaseE.qml
        estructura/BordeBase.qml
        estructura/NodoTabla.qml
        estructura/CableLlave.qml
        estructura/DialogoColumna.qml
        estructura/DialogoEstructura.qml
        estructura/EstructuraHerramientas.qml
        estructura/EstructuraOpciones.qml
        estructura/ConexionEstructura.qml
        estructura/EstructuraContenido.qml
)
# The sheet's pieces: the cell, its tool bar, the column grip, the column
# filter and the export control (the people sheet of Administración reuses
# the cell, the grip and the export control).
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        estructura/CeldaHoja.qml
        estructura/HojaHerramientas.qml
        estructura/BordeColumna.qml
        estructura/FiltroColumna.qml
        estructura/DialogoGuardarArchivo.qml
        estructura/BotonExportar.qml
)
# The sheet screen of one table, its captain's password dialog and the
# question about its unsaved changes (the diagram asks it too).
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        estructura/DialogoClaveCapitan.qml
        estructura/DialogoCambiosHoja.qml
        estructura/HojaContenido.qml
)
