import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The "+" line under the sheet's last row. Adding the row belongs to the
// screen: the line only asks for it, by click, key or accessibility.
Rectangle {
    id: raiz
    objectName: "renglonNuevo"

    signal agregar()

    color: "transparent"
    border.width: Tema.borde
    border.color: Tema.bordeSuave
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: "Agregar un renglón"
    Accessible.onPressAction: raiz.agregar()
    Keys.onPressed: evento => {
        if (evento.key === Qt.Key_Return || evento.key === Qt.Key_Enter || evento.key === Qt.Key_Space) {
            raiz.agregar();
            evento.accepted = true;
        }
    }

    Text {
        anchors.left: parent.left
        anchors.leftMargin: Tema.espacio2
        anchors.verticalCenter: parent.verticalCenter
        text: "+  clic aquí para agregar un renglón"
        textFormat: Text.PlainText
        color: Tema.acento
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
        font.italic: true
    }
    Rectangle {
        anchors.fill: parent
        visible: raiz.activeFocus
        color: "transparent"
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }
    TapHandler {
        onTapped: raiz.agregar()
    }
}
