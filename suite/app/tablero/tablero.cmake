# Tablero: the plant TV board (rows, reader, photos, published folders, the
# captain's changes).
target_sources(ulmavera_suite PRIVATE
    tablero/FilaTablero.h tablero/FilaTablero.cpp
    tablero/FotoProvider.h tablero/FotoProvider.cpp
    tablero/LectorTablero.h tablero/LectorTablero.cpp
    tablero/ModeloOtra.h tablero/ModeloOtra.cpp
    tablero/ReglasEstado.h tablero/ReglasEstado.cpp
    tablero/ServicioCapitan.h tablero/ServicioCapitan.cpp
    tablero/TableroModel.h tablero/TableroModel.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# Tablero: the cards of a shift folder, the actions panel, the section's
# options and tools, the screens of a published folder and the captain's dialog.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        tablero/CarpetasTablero.qml
        tablero/DialogoCapitan.qml
        tablero/EtiquetaCapitan.qml
        tablero/LineCard.qml
        tablero/QueHacerPanel.qml
        tablero/SolicitudCard.qml
        tablero/TableroHerramientas.qml
        tablero/TableroOpciones.qml
        tablero/TableroView.qml
        tablero/TarjetasOtra.qml
        tablero/TarjetasTablero.qml
)
