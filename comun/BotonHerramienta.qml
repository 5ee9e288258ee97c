import QtQuick
import QtQuick.Templates as T
import Ulmavera.Comun

// The family's button for tool bars, option panels and dialogs. Nothing of the
// controls style's own look remains: every colour and size comes from Tema.
// Green is never used here; it belongs to machine states.
T.Button {
    id: control

    property string estado: "normal"
    property string tipo: "normal"
    property string atajo: ""

    readonly property string estadoVisible: checked ? "elegido" : estado
    readonly property bool lleno: enabled && tipo === "primario"
    readonly property bool resaltado: estadoVisible === "elegido" || estadoVisible === "pendiente"

    readonly property color colorFondoBase: !enabled ? "transparent"
                                          : tipo === "peligro" ? Tema.rojoFondo
                                          : lleno ? Tema.acento
                                          : resaltado ? Tema.acentoFondo
                                          : Tema.panel2
    readonly property color colorFondo: enabled && down ? Qt.darker(colorFondoBase, 1.2) : colorFondoBase
    readonly property color colorBorde: !enabled ? Tema.bordeSuave
                                      : tipo === "peligro" ? Tema.rojo
                                      : lleno || resaltado ? Tema.acento
                                      : hovered ? Tema.gris
                                      : Tema.bordeSuave
    readonly property color colorTexto: !enabled ? Tema.textoApagado
                                      : tipo === "peligro" ? Tema.rojo
                                      : lleno ? Tema.sobreAcento
                                      : Tema.textoFuerte

    // Measures live outside the content item: the content item is deferred and
    // must hold no ids of its own.
    readonly property real anchoUnaLinea: Math.ceil(medida.implicitWidth)
    readonly property real anchoAtajo: atajo !== "" ? medidaAtajo.implicitWidth + Tema.rejilla * 3 + spacing : 0
    readonly property real anchoEtiqueta: Math.max(0, Math.min(anchoUnaLinea, availableWidth - anchoAtajo))

    leftPadding: Tema.rejilla * 3.5
    rightPadding: Tema.rejilla * 3.5
    topPadding: 0
    bottomPadding: 0
    spacing: Tema.rejilla * 2
    font.family: Tema.letra
    font.pixelSize: Tema.tamTexto
    font.weight: Font.Medium
    palette: Tema.paleta
    // The offscreen platform reports no hover hint; the border must still follow the pointer.
    hoverEnabled: true

    // Measured on one line, never from the label's current (maybe wrapped) width.
    implicitWidth: anchoUnaLinea + anchoAtajo + leftPadding + rightPadding
    implicitHeight: Math.max(Tema.altoBoton, partida.height + Tema.rejilla * 3)

    Text {
        id: medida
        visible: false
        text: control.text
        font: control.font
        textFormat: Text.PlainText
    }
    Text {
        id: partida
        visible: false
        width: control.anchoEtiqueta
        text: control.text
        font: control.font
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Text {
        id: medidaAtajo
        visible: false
        text: control.atajo
        textFormat: Text.PlainText
        font.family: Tema.letraMono
        font.pixelSize: Tema.tamAtajo
    }

    contentItem: Item {
        Text {
            objectName: "chico_texto"
            width: control.anchoEtiqueta
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.colorTexto
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: partida.lineCount > 1 ? Text.AlignHCenter : Text.AlignLeft
        }
        Rectangle {
            objectName: "cajaAtajo"
            x: control.anchoEtiqueta + control.spacing
            anchors.verticalCenter: parent.verticalCenter
            width: medidaAtajo.implicitWidth + Tema.rejilla * 3
            height: medidaAtajo.implicitHeight + Tema.rejilla
            visible: control.atajo !== ""
            opacity: control.enabled ? 1 : 0.6
            radius: Tema.radioChico
            color: Tema.fondo

            Text {
                objectName: "chico_atajo"
                anchors.centerIn: parent
                text: control.atajo
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letraMono
                font.pixelSize: Tema.tamAtajo
            }
        }
    }

    background: Rectangle {
        radius: Tema.radio
        color: control.colorFondo
        border.width: Tema.borde
        border.color: control.colorBorde

        Rectangle {
            objectName: "aroFoco"
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: control.visualFocus
            radius: Tema.radio + Tema.aroFoco
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
    }
}
