# Programación → Dashboards: the dashboard editor, its canvas delegates, the
# palette, the properties panel and the list of dashboards.
set_source_files_properties(programacion/ValoresTablero.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        programacion/ValoresTablero.qml
        programacion/EditorDashboards.qml
        programacion/LienzoTablero.qml
        programacion/RejillaLienzo.qml
        programacion/LineaGuardada.qml
        programacion/BotonesMarcos.qml
        programacion/MenuEntradaTablero.qml
        programacion/AvisoEditor.qml
        programacion/PiezaLienzo.qml
        programacion/NodoTablero.qml
        programacion/CableTablero.qml
        programacion/MarcoPagina.qml
        programacion/ArrastreEditor.qml
        programacion/ArrastreMover.qml
        programacion/ArrastreTamano.qml
        programacion/ArrastreLinea.qml
        programacion/AroFoco.qml
        programacion/EsquinaTamano.qml
        programacion/PaletaTablero.qml
        programacion/PropiedadesTablero.qml
        programacion/AyudaPropiedades.qml
        programacion/TextoAyuda.qml
        programacion/EntradaBloque.qml
        programacion/CampoDelBloque.qml
        programacion/ControlParametro.qml
        programacion/ComboTablaParam.qml
        programacion/FilasAgregados.qml
        programacion/FilasCondiciones.qml
        programacion/ListaDashboards.qml
        programacion/ProgramacionHerramientas.qml
        programacion/InicioProgramacion.qml
        programacion/AsistenteVsm.qml
)
