pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import UlmaveraSuite
import Ulmavera.Comun

// One page tab of the viewer: the chosen one is underlined in the accent.
T.AbstractButton {
    id: raiz

    property bool elegida: false

    implicitWidth: raiz.contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: Tema.altoBoton
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: Tema.rejilla * 4
    rightPadding: Tema.rejilla * 4
    Accessible.role: Accessible.PageTab
    Accessible.name: raiz.text

    contentItem: Text {
        text: raiz.text
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        color: raiz.elegida ? Tema.textoFuerte : Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
        font.weight: raiz.elegida ? Font.DemiBold : Font.Normal
    }

    background: Rectangle {
        color: raiz.elegida ? Tema.panel : raiz.hovered ? Tema.panel2 : "transparent"
        radius: Tema.radioChico

        Rectangle {
            objectName: "subrayado"
            visible: raiz.elegida
            anchors.bottom: parent.bottom
            width: parent.width
            height: 3
            color: Tema.acento
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: raiz.visualFocus
            color: "transparent"
            radius: Tema.radioChico + Tema.aroFoco
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
    }
}
