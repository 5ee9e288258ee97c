import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The bottom-right corner that resizes a chart or a page: an L drawn in
// from the edge, and the drag that changes the size.
Item {
    id: esquina
    objectName: "esquina_" + esquina.pieza.nodoId

    required property var editor
    required property var pieza
    // The arms of the L: their length, thickness, inset and colour.
    required property int largo
    required property int grueso
    required property int margen
    required property color colorMarca

    anchors.right: parent.right
    anchors.bottom: parent.bottom

    Rectangle {
        x: esquina.width - esquina.margen - esquina.largo
        y: esquina.height - esquina.margen - esquina.grueso
        width: esquina.largo
        height: esquina.grueso
        color: esquina.colorMarca
    }
    Rectangle {
        x: esquina.width - esquina.margen - esquina.grueso
        y: esquina.height - esquina.margen - esquina.largo
        width: esquina.grueso
        height: esquina.largo
        color: esquina.colorMarca
    }
    HoverHandler {
        enabled: esquina.editor?.puedeEditar ?? false
        cursorShape: Qt.SizeFDiagCursor
    }
    ArrastreTamano {
        editor: esquina.editor
        pieza: esquina.pieza
    }
}
