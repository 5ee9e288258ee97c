import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One permission letter of the Departamentos tab, in a cell of the grid or in
// a row of the columns panel. A letter the model cannot change now is struck
// out and out of reach of the mouse and the keyboard, so most refusals never
// reach the model.
Text {
    id: raiz

    // One entry of the tab's letters: l, permiso, nombre, clave.
    required property var letra
    property bool disponible: true
    property bool tiene: false

    signal pulsada

    readonly property bool resaltada: raiz.disponible && raiz.tiene
    readonly property color colorLetra: !raiz.disponible ? Tema.textoApagado
        : raiz.tiene ? (raiz.letra.l === "B" ? Tema.rojo : Tema.acento)
        : Tema.textoTenue

    function pulsar(): void {
        if (raiz.disponible)
            raiz.pulsada();
    }

    width: 26
    height: 26
    text: raiz.letra.l
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: raiz.colorLetra
    font.family: Tema.letraMono
    font.pixelSize: Tema.tamSeccion
    font.weight: Font.DemiBold
    font.strikeout: !raiz.disponible
    activeFocusOnTab: raiz.disponible
    Accessible.role: Accessible.Button
    Accessible.name: raiz.letra.nombre + (raiz.tiene ? ", con permiso" : ", sin permiso")
    Accessible.onPressAction: raiz.pulsar()
    Keys.onReturnPressed: raiz.pulsar()
    Keys.onEnterPressed: raiz.pulsar()
    Keys.onSpacePressed: raiz.pulsar()

    TapHandler {
        enabled: raiz.disponible
        onTapped: raiz.pulsar()
    }
    Rectangle {
        objectName: "marcoLetra"
        z: -1
        anchors.fill: parent
        anchors.margins: Tema.borde
        radius: Tema.radio
        color: raiz.resaltada ? (raiz.letra.l === "B" ? Tema.rojoFondo : Tema.acentoFondo) : "transparent"
        border.width: raiz.resaltada ? Tema.bordeFuerte : Tema.borde
        border.color: raiz.resaltada ? raiz.colorLetra : Tema.bordeSuave
    }
    Rectangle {
        anchors.fill: parent
        visible: raiz.activeFocus
        color: "transparent"
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }
}
