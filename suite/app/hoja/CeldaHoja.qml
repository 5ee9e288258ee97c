import QtQuick
import Ulmavera.Comun

// One cell of an editable sheet. It only paints one state at a time and tells
// whoever fills it which colour and letter to write with; size, content and
// gestures belong to the sheet.
Rectangle {
    id: celda

    property bool elegida: false
    property bool editando: false
    property bool pendiente: false
    property bool conError: false
    property bool mono: false

    // The open editor hides everything; a failed row hides that it is pending
    // or chosen; a pending change hides that it is chosen.
    readonly property string estado: celda.editando ? "editando"
        : celda.conError ? "error"
        : celda.pendiente ? "pendiente"
        : celda.elegida ? "elegida"
        : "normal"
    readonly property color colorTexto: celda.estado === "normal" ? Tema.texto : Tema.textoFuerte
    readonly property string familia: celda.mono ? Tema.letraMono : Tema.letra

    color: celda.estado === "editando" ? Tema.fondo
         : celda.estado === "error" ? Tema.rojoFondo
         : celda.estado === "pendiente" ? Tema.acentoFondo
         : celda.estado === "elegida" ? Qt.rgba(Tema.cian.r, Tema.cian.g, Tema.cian.b, 0.1)
         : Tema.panel
    border.width: celda.estado === "elegida" || celda.estado === "normal" ? Tema.borde : Tema.bordeFuerte
    border.color: celda.estado === "editando" || celda.estado === "elegida" ? Tema.cian
                : celda.estado === "error" ? Tema.rojo
                : celda.estado === "pendiente" ? Tema.acento
                : Tema.bordeSuave

    // Drawn from shapes, not from a glyph: machines without a symbol font
    // would show an empty box.
    Item {
        objectName: "marcaError"
        width: 16
        height: 16
        anchors.right: parent.right
        anchors.rightMargin: Tema.espacio2
        anchors.verticalCenter: parent.verticalCenter
        visible: celda.estado === "error"

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: Tema.bordeFuerte
            border.color: Tema.rojo
        }
        // Two strokes written out: a repeater per cell, made for every cell
        // a sheet shows, cost a quarter of a big sheet's first drawing.
        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 2
            radius: Tema.radioMinimo
            rotation: 45
            color: Tema.rojo
        }
        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 2
            radius: Tema.radioMinimo
            rotation: -45
            color: Tema.rojo
        }
    }
}
