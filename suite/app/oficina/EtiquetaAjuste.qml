import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The small faint label above a field of the office dialogs.
Text {
    property string texto: ""

    text: texto
    color: Tema.textoTenue
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo
}
