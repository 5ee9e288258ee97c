import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The TV board maximised over the whole frame, until Escape or its button.
// Its cards are the frame's own Tarjetas piece, made only while it shows.
Rectangle {
    id: tablero
    objectName: "tableroMaximizado"

    required property var marco

    anchors.fill: parent
    z: 100
    visible: tablero.marco.tableroMaximizado
    color: Tema.fondo
    focus: tablero.visible
    onVisibleChanged: {
        if (tablero.visible)
            tablero.forceActiveFocus();
    }
    Keys.onEscapePressed: tablero.marco.tableroMaximizado = false

    Loader {
        anchors.fill: parent
        anchors.margins: Tema.espacio2
        anchors.topMargin: 44
        active: tablero.marco.tableroMaximizado
        sourceComponent: tablero.marco.tableroMaximizado ? tablero.marco.pieza("Tarjetas", "contenido") : null
    }
    Button {
        objectName: "salirMaximizado"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Tema.espacio2
        text: "Salir de pantalla completa"
        onClicked: tablero.marco.tableroMaximizado = false
    }
}
