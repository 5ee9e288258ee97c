pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The amber pill that says the figures come from the practice line. It is as
// large as its words on every screen; the caller only places it and decides
// when it shows. The words carry the meaning, the colour only repeats it.
Rectangle {
    id: raiz

    // Present like on every drawing of the folder; the banner shows neither.
    property var vista
    property string titulo: ""

    objectName: "letreroPractica"
    implicitWidth: fila.implicitWidth + 2 * Math.round(Tema.rejilla * 4)
    implicitHeight: Math.round(letreroTexto.implicitHeight + Tema.rejilla * 3)
    radius: Tema.radioPildora
    color: Tema.ambarFondo
    border.width: Tema.borde
    border.color: Tema.ambar

    Row {
        id: fila
        anchors.centerIn: parent
        spacing: Tema.rejilla * 2

        Rectangle {
            objectName: "letreroPracticaPunto"
            anchors.verticalCenter: parent.verticalCenter
            width: Tema.rejilla * 2.5
            height: width
            radius: width / 2
            color: Tema.ambar
        }

        Text {
            id: letreroTexto
            objectName: "letreroPracticaTexto"
            text: "DATOS DE PRÁCTICA"
            textFormat: Text.PlainText
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
            font.bold: true
            font.letterSpacing: 1.5
        }
    }
}
