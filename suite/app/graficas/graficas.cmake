# Graficas: the drawings of a dashboard's blocks. The dispatcher picks one by
# the record's kind (each drawing takes the record and the title): the number
# card, the page text, the charts and the value-stream symbols; beside them the
# practice banner and the value-stream arrows the dashboard pages place.
qt_target_qml_sources(ulmavera_suite
    QML_FILES
        graficas/GraficaTablero.qml
        graficas/MensajeGrafica.qml
        graficas/LetreroPractica.qml
        graficas/VsmFlechaEmpuje.qml
        graficas/VsmFlechaInfo.qml
        graficas/VsmFlechaRetiro.qml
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
