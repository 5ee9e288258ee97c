import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The focus ring of a block or a page. The canvas is scaled: the ring is
// drawn as wide on screen at any zoom, and reads the zoom only while it
// shows.
Rectangle {
    id: aro

    required property var pieza
    required property var editor
    required property real radioPieza
    readonly property real ancho: aro.pieza.activeFocus ? Tema.aroFoco / Math.max(0.12, aro.editor?.escala ?? 1) : 0

    objectName: "aroFoco_" + aro.pieza.nodoId
    anchors.fill: parent
    anchors.margins: -aro.ancho
    visible: aro.pieza.activeFocus
    radius: aro.radioPieza + aro.ancho
    color: "transparent"
    border.width: aro.ancho
    border.color: Tema.cian
}
