import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// A flat button inside a list row, its label in the link colour.
Button {
    id: boton

    flat: true
    contentItem: Text {
        text: boton.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Tema.cian
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        font.bold: true
    }
}
