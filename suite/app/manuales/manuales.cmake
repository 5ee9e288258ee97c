# Manuales: the machine manuals stored in the base.
target_sources(ulmavera_suite PRIVATE
    manuales/ModeloManuales.h manuales/ModeloManuales.cpp
    manuales/TrabajadorManuales.h manuales/TrabajadorManuales.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The section's screen, its list row, its tool bar and upload dialog, and the
# viewer that hands a manual to the system's PDF program.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        manuales/VistaManuales.qml
        manuales/FilaManual.qml
        manuales/ManualesHerramientas.qml
        manuales/DialogoSubirManual.qml
        manuales/sinpdf/VisorPdf.qml
)
