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

# The drawings the dispatcher loads by the record's kind: the card and the page
# text, and for now the bare forms of the other charts and value-stream symbols
# (each takes the record and the title).
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        graficas/GraficaTarjeta.qml
        graficas/GraficaTexto.qml
        graficas/GraficaBarras.qml
        graficas/GraficaTabla.qml
        graficas/GraficaGaleria.qml
        graficas/GraficaMedidor.qml
        graficas/VsmProceso.qml
        graficas/VsmInventario.qml
        graficas/VsmFabrica.qml
        graficas/VsmControl.qml
        graficas/VsmTransporte.qml
        graficas/VsmLineaTiempo.qml
)
