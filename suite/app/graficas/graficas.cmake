# Graficas: the drawings of a dashboard's blocks and the value-stream arrows the
# dashboard pages place.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        graficas/GraficaTablero.qml
        graficas/LetreroPractica.qml
        graficas/VsmFlechaEmpuje.qml
        graficas/VsmFlechaInfo.qml
        graficas/VsmFlechaRetiro.qml
)
