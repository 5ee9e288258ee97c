import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// What a block dragged from the palette looks like over the canvas: drawn at
// the screen's scale whatever the zoom, with its top-left where the block's
// will fall at zoom 1.
Rectangle {
    id: fantasma

    property alias nombre: etiqueta.text

    width: 180
    height: 28
    radius: Tema.radio
    color: Tema.panel2
    border.width: Tema.borde
    border.color: Tema.acento
    opacity: 0.85

    Text {
        id: etiqueta
        anchors.centerIn: parent
        width: parent.width - Tema.espacio2
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }
}
