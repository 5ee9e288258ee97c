import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A line of help under the controls: quieter than what it explains.
Text {
    wrapMode: Text.WordWrap
    color: Tema.textoTenue
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo
}
