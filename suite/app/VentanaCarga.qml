import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The splash shown while the session starts. Asked to finish, it lets its
// loading screen finish no earlier than Tema.cargaMinimaMs after the splash was
// created, and closes when the loading screen is done.
Window {
    id: ventana
    objectName: "ventanaCarga"

    property bool pedidoTerminar: false
    // Its least time is over: asked to finish now, it finishes at once.
    readonly property bool minimoCumplido: !minimo.running
    property alias variante: carga.variante
    property alias mensaje: carga.mensaje

    function terminar(): void {
        ventana.pedidoTerminar = true;
        if (!minimo.running)
            carga.terminar();
    }

    width: 720
    height: 405
    visible: true
    flags: Qt.SplashScreen | Qt.FramelessWindowHint
    title: "Ulmavera: Suite"
    color: Tema.fondo

    Binding {
        target: Tema
        property: "nombre"
        value: Sesion.tema
    }

    Timer {
        id: minimo
        interval: Tema.cargaMinimaMs
        running: true
        onTriggered: {
            if (ventana.pedidoTerminar)
                carga.terminar();
        }
    }

    PantallaCarga {
        id: carga
        objectName: "pantallaCarga"
        anchors.fill: parent
        mensaje: "Abriendo tu base local…"
        producto: "Suite " + Qt.application.version
        onTerminado: ventana.close()
    }
}
