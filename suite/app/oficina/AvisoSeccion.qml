import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A notice in the middle of an area: why a section cannot show anything yet.
Item {
    id: aviso

    property string texto: ""
    property int tamano: Tema.tamMinimo

    Text {
        anchors.centerIn: parent
        width: parent.width - 64
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: aviso.texto
        textFormat: Text.PlainText
        color: Tema.ambar
        font.family: Tema.letra
        font.pixelSize: aviso.tamano
    }
}
