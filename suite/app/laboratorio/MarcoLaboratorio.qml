import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The notice that the user is in the Laboratorio: a violet border and a
// banner over the whole content. It cannot be dismissed and takes no input,
// so every click reaches what lies under it.
Item {
    id: raiz
    objectName: "marcoLaboratorio"

    enabled: false

    Rectangle {
        objectName: "bordeLaboratorio"
        anchors.fill: parent
        color: "transparent"
        border.width: Tema.aroFoco
        border.color: Tema.violeta
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        width: letrero.implicitWidth + 2 * Tema.espacio4
        height: Math.round(letrero.implicitHeight + Tema.rejilla * 3)
        radius: Tema.radioPildora
        color: Tema.violetaFondo
        border.width: Tema.borde
        border.color: Tema.violeta

        Text {
            id: letrero
            objectName: "letreroLaboratorio"
            anchors.centerIn: parent
            text: "LABORATORIO · datos simulados · base local"
            color: Tema.violeta
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
            font.bold: true
            font.letterSpacing: 0.5
        }
    }
}
