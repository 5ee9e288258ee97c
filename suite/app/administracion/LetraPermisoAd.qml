import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One permission letter of the Departamentos tab, in a cell of the grid or in
// a row of the columns panel. A letter the model cannot change now is struck
// out and out of reach of the mouse and the keyboard, so most refusals never
// reach the model. A grid holds tens of thousands of letters: each is two
// items only, its frame doubling as the focus ring, and the taps are taken
// by the cell or the row around it (see pulsarEn).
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

    // Behind the letter; with the keyboard focus it becomes the ring over
    // the whole letter, its fill kept.
    Rectangle {
        objectName: "marcoLetra"
        z: -1
        anchors.fill: parent
        anchors.margins: raiz.activeFocus ? 0 : Tema.borde
        radius: Tema.radio
        color: raiz.resaltada ? (raiz.letra.l === "B" ? Tema.rojoFondo : Tema.acentoFondo) : "transparent"
        border.width: raiz.activeFocus ? Tema.aroFoco : raiz.resaltada ? Tema.bordeFuerte : Tema.borde
        border.color: raiz.activeFocus ? Tema.cian : raiz.resaltada ? raiz.colorLetra : Tema.bordeSuave
    }
}
