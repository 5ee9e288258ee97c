import QtQuick
import QtQuick.Templates as T
import Ulmavera.Comun

T.Button {
    id: control

    // A checked button reads as the chosen one only when it can be toggled.
    readonly property bool lleno: enabled && (highlighted || (checkable && checked))

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    leftPadding: Tema.espacio3
    rightPadding: Tema.espacio3
    topPadding: Tema.espacio1
    bottomPadding: Tema.espacio1
    spacing: Tema.espacio2
    hoverEnabled: true
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo
    font.weight: Font.Medium

    contentItem: Text {
        text: control.text
        font: control.font
        color: !control.enabled ? Tema.textoApagado : control.lleno ? Tema.sobreAcento : Tema.textoFuerte
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    background: Rectangle {
        // A flat button at rest hides its box by drawing it transparent, not by
        // hiding the item: the focus ring inside it must still show.
        readonly property bool mostrada: !control.flat || control.down || control.hovered || control.lleno

        implicitWidth: Tema.altoBoton
        implicitHeight: Tema.altoBoton
        radius: Tema.radio
        border.width: Tema.borde
        color: !mostrada ? "transparent"
             : !control.enabled ? "transparent"
             : control.lleno ? Tema.acento
             : control.down ? Tema.acentoFondo
             : Tema.panel2
        border.color: !mostrada ? "transparent"
                    : !control.enabled ? Tema.bordeSuave
                    : control.lleno ? Tema.acento
                    : control.hovered ? Tema.gris
                    : Tema.bordeSuave

        Rectangle {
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
