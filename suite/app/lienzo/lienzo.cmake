# Lienzo: the block canvas of the assignment plans.
target_sources(ulmavera_suite PRIVATE
    lienzo/ModeloLienzo.h lienzo/ModeloLienzo.cpp lienzo/ModeloLienzoGrafo.cpp lienzo/ModeloLienzoPlanes.cpp
    lienzo/ModeloLienzoEvaluacion.cpp lienzo/ModeloLienzoPortapapeles.cpp lienzo/ModeloLienzoOpciones.cpp
    lienzo/ModeloLienzoCopia.cpp
)
# The generated QML type registrations include the headers by bare name.
target_include_directories(ulmavera_suite PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# Lienzo: the shared canvas state, the palette, the plan's tool bar, the
# block with its parameter rows, and the canvas screen with its cables.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        lienzo/EstadoLienzo.qml
        lienzo/BotonBloque.qml
        lienzo/LienzoOpciones.qml
        lienzo/BotonAplicar.qml
        lienzo/LienzoHerramientas.qml
        lienzo/ControlParam.qml
        lienzo/NodoBloque.qml
        lienzo/CableBloque.qml
        lienzo/RejillaPuntos.qml
        lienzo/AvisoLienzo.qml
        lienzo/FantasmaBloque.qml
        lienzo/FabricaTablaVista.qml
        lienzo/LienzoContenido.qml
)
