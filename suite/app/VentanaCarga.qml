import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The splash shown while the session starts. It stays on screen at least
// Tema.cargaMinimaMs after it was created, then closes itself.
Window {
    id: raiz
    objectName: "ventanaCarga"

    property string variante: ""
    readonly property double creada: Date.now()

    function terminar(): void {
        cierre.interval = Math.max(0, Tema.cargaMinimaMs - (Date.now() - raiz.creada));
        cierre.start();
    }

    width: 560
    height: 320
    visible: true
    flags: Qt.SplashScreen | Qt.FramelessWindowHint
    color: Tema.fondo
    title: "Ulmavera Suite"

    Binding {
        target: Tema
        property: "nombre"
        value: Sesion.tema
    }

    Timer {
        id: cierre
        onTriggered: raiz.close()
    }

    Column {
        anchors.centerIn: parent
        spacing: Tema.espacio4

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/ulmavera/icono/64x64/apps/ulmavera.png"
            sourceSize.width: 64
            sourceSize.height: 64
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Cargando…"
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
    }
}
