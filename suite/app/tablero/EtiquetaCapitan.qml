import QtQuick
import Ulmavera.Comun

// A field's label in the captain's dialog.
Text {
    property string texto: ""

    text: texto
    textFormat: Text.PlainText
    color: Tema.textoTenue
    font.family: Tema.letra
    font.pixelSize: Tema.tamAtajo
}
