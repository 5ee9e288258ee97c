import QtQuick
import Ulmavera.Comun

// What a drawing shows alone in place of itself: a block's error in red, or
// the data it still lacks in the muted colour. Wrapped and centred, never
// elided: a text taller than its area runs past it, where the block's clip
// cuts it. The drawing gives the place, the margin and the size.
Text {
    id: raiz

    property string mensaje: ""
    property bool esError: false

    objectName: "mensajeGrafica"
    visible: raiz.mensaje !== ""
    text: raiz.mensaje
    textFormat: Text.PlainText
    color: raiz.esError ? Tema.rojo : Tema.textoTenue
    font.family: Tema.letra
    font.pixelSize: Tema.tamTexto
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
