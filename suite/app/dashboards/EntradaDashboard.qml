pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import UlmaveraSuite
import Ulmavera.Comun

// One published dashboard in the viewer's list: its name on up to two
// lines; the open one is marked with the accent bar.
T.AbstractButton {
    id: raiz

    property bool elegido: false

    implicitHeight: Math.max(Tema.altoRenglon + Tema.rejilla * 2, raiz.contentItem.implicitHeight + Tema.rejilla * 4)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: Tema.rejilla * 5
    rightPadding: Tema.rejilla * 4
    Accessible.role: Accessible.ListItem
    Accessible.name: raiz.text

    contentItem: Text {
        text: raiz.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: raiz.elegido ? Tema.textoFuerte : Tema.texto
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
        font.weight: raiz.elegido ? Font.DemiBold : Font.Normal
    }

    background: Rectangle {
        color: raiz.elegido ? Tema.acentoFondo : raiz.hovered ? Tema.panel2 : "transparent"

        Rectangle {
            objectName: "barraElegido"
            visible: raiz.elegido
            width: Tema.anchoBarraActiva
            height: parent.height
            color: Tema.acento
        }
        Rectangle {
            anchors.fill: parent
            visible: raiz.visualFocus
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
    }
}
