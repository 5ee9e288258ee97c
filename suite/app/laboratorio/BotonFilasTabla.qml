import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One choice of the table's row count: 3, 5 or 7.
Rectangle {
    id: boton
    objectName: "filas_" + boton.numero

    property int numero: 5
    property bool elegido: false

    signal elegir()

    width: 24
    height: 20
    radius: Tema.radioChico
    color: boton.elegido ? Tema.violeta : "transparent"
    border.width: Tema.borde
    border.color: Tema.violeta
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Mostrar " + boton.numero + " filas"
    Accessible.onPressAction: boton.elegir()
    Keys.onReturnPressed: boton.elegir()
    Keys.onEnterPressed: boton.elegir()
    Keys.onSpacePressed: boton.elegir()

    Text {
        anchors.centerIn: parent
        text: boton.numero
        font.bold: true
        font.family: Tema.letra
        font.pixelSize: Tema.tamLetraIcono
        color: boton.elegido ? Tema.sobreColor : Tema.violeta
    }
    TapHandler {
        onTapped: boton.elegir()
    }
    Rectangle {
        visible: boton.activeFocus
        anchors.fill: parent
        anchors.margins: -2 * Tema.aroFoco
        radius: Tema.radioChico + Tema.aroFoco
        color: "transparent"
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }
}
