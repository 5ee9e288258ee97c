pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One row's number at the sheet's left, and on a captain's row of the
// workers' table the button that sets the captain's password; the dialog
// belongs to the screen: the button only asks for it.
Rectangle {
    id: raiz

    required property int row
    property bool capitan: false

    signal pedirClave()

    implicitHeight: 30
    color: Tema.panel2
    border.width: Tema.borde
    border.color: Tema.bordeSuave

    Text {
        anchors.right: parent.right
        anchors.rightMargin: Tema.espacio2
        anchors.verticalCenter: parent.verticalCenter
        text: raiz.row + 1
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }
    Rectangle {
        id: ponerClave
        objectName: "ponerContrasena_" + raiz.row
        x: Tema.espacio1
        anchors.verticalCenter: parent.verticalCenter
        width: 112
        height: 24
        radius: Tema.radioPildora
        color: "transparent"
        border.width: Tema.borde
        border.color: Tema.cian
        visible: raiz.capitan
        activeFocusOnTab: visible
        Accessible.role: Accessible.Button
        Accessible.name: "Poner contraseña"
        Accessible.onPressAction: raiz.pedirClave()
        Keys.onPressed: evento => {
            if (evento.key === Qt.Key_Return || evento.key === Qt.Key_Enter || evento.key === Qt.Key_Space) {
                raiz.pedirClave();
                evento.accepted = true;
            }
        }

        Text {
            anchors.centerIn: parent
            text: "Poner contraseña"
            textFormat: Text.PlainText
            color: Tema.cian
            font.family: Tema.letra
            font.pixelSize: Tema.tamLetraIcono
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: ponerClave.activeFocus
            radius: Tema.radioPildora
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
        TapHandler {
            onTapped: raiz.pedirClave()
        }
    }
}
