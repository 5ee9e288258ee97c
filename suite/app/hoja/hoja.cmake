# Hoja: the sheet of one table (its model, the edits and their save, the
# column filters) and its export to CSV and XLSX.
target_sources(ulmavera_suite PRIVATE
    hoja/CeldaPg.h hoja/CeldaPg.cpp
    hoja/ColumnaExportar.h
    hoja/ColumnaHoja.h
    hoja/ConsultaExportar.h
    hoja/EscritorTabla.h hoja/EscritorTabla.cpp
    hoja/ExportadorHoja.h hoja/ExportadorHoja.cpp
    hoja/FilaHoja.h
    hoja/FiltroHoja.h
    hoja/ModeloHoja.h hoja/ModeloHoja.cpp
    hoja/ModeloHojaAcciones.cpp
    hoja/ModeloHojaEdicion.cpp
    hoja/correrExportacion.h hoja/correrExportacion.cpp
    hoja/correrGuardado.h hoja/correrGuardado.cpp
    hoja/correrLectura.h hoja/correrLectura.cpp
    hoja/filtrosHoja.h hoja/filtrosHoja.cpp
    hoja/ordenHoja.h hoja/ordenHoja.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# The XLSX writer: Debian's libxlsxwriter.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(ulmavera_suite PRIVATE PkgConfig::XLSXWRITER)

# The sheet screen of one table and its pieces: the row above it, the column
# header and its menu, the row number, the "+" and loading lines, the cell,
# its tool bar, the column grip, the column filter, the export control and
# its save dialog (the people sheet of Administración reuses the cell, the
# grip and the export control), the captain's password dialog and the
# question about unsaved changes (the diagram asks it too).
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        hoja/CeldaHoja.qml
        hoja/HojaHerramientas.qml
        hoja/BordeColumna.qml
        hoja/FiltroColumna.qml
        hoja/DialogoGuardarArchivo.qml
        hoja/BotonExportar.qml
        hoja/DialogoClaveCapitan.qml
        hoja/DialogoCambiosHoja.qml
        hoja/PestanasHoja.qml
        hoja/EncabezadoHoja.qml
        hoja/MenuEncabezadoHoja.qml
        hoja/NumeroHoja.qml
        hoja/RenglonNuevoHoja.qml
        hoja/CargandoHoja.qml
        hoja/HojaContenido.qml
)
