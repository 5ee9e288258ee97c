import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// Where a chart block's drawing goes on the editor's canvas. It holds the
// block's title, faint, until the block's chart is drawn here.
Item {
    id: lugar

    property var vista: ({})
    property string titulo: ""

    implicitWidth: 240
    implicitHeight: 120

    Rectangle {
        anchors.fill: parent
        radius: Tema.radioChico
        color: "transparent"
        border.width: Tema.borde
        border.color: Tema.bordeSuave
    }
    Text {
        anchors.centerIn: parent
        width: parent.width - Tema.rejilla * 4
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: lugar.vista && lugar.vista.tipo ? String(lugar.vista.tipo) : lugar.titulo
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
}
