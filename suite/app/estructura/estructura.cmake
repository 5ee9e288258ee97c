# Estructura: the catalogue of the tables and structure changes.
target_sources(ulmavera_suite PRIVATE
    estructura/EditorEstructura.h estructura/EditorEstructura.cpp
    estructura/LectorEstructura.h estructura/LectorEstructura.cpp
    estructura/ModeloEstructura.h estructura/ModeloEstructura.cpp
    estructura/TablaCat.h
    estructura/acomodoDiagrama.h estructura/acomodoDiagrama.cpp
)
# The diagram's layout runs on the pool of threads.
target_link_libraries(ulmavera_suite PRIVATE Qt6::Concurrent)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})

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
        estructura/CapaDiagrama.qml
        estructura/EstructuraContenido.qml
)
