# Programación → Dashboards: the dashboard editor, its canvas delegates, the
# palette, the properties panel and the list of dashboards.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        programacion/EditorDashboards.qml
        programacion/NodoTablero.qml
        programacion/CableTablero.qml
        programacion/MarcoPagina.qml
        programacion/ArrastreEditor.qml
        programacion/PaletaTablero.qml
        programacion/PropiedadesTablero.qml
        programacion/ListaDashboards.qml
        programacion/ProgramacionHerramientas.qml
        programacion/InicioProgramacion.qml
        programacion/AsistenteVsm.qml
)
