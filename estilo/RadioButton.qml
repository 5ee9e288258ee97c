import QtQuick
import QtQuick.Templates as T
import Ulmavera.Comun

T.RadioButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding,
                             Tema.altoBoton)

    padding: Tema.espacio1
    spacing: Tema.espacio2
    hoverEnabled: true
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo

    // The circle itself never takes the accent: its border and the dot show the choice.
    indicator: Rectangle {
        implicitWidth: Tema.rejilla * 5
        implicitHeight: Tema.rejilla * 5
        x: control.text === "" ? control.leftPadding + (control.availableWidth - width) / 2
           : control.mirrored ? control.width - width - control.rightPadding
           : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: width / 2
        color: control.enabled ? Tema.fondo : "transparent"
        border.width: Tema.bordeFuerte
        border.color: !control.enabled ? Tema.bordeSuave : control.checked ? Tema.acento : Tema.gris

        Rectangle {
            anchors.centerIn: parent
            width: parent.width / 2
            height: width
            radius: width / 2
            visible: control.checked
            color: control.enabled ? Tema.acento : Tema.textoApagado
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: control.visualFocus
            radius: width / 2
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
    }

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: control.enabled ? Tema.texto : Tema.textoApagado
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
}
