import QtQuick
import QtQuick.Templates as T
import Ulmavera.Comun

T.CheckBox {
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

    indicator: Rectangle {
        readonly property bool marcada: control.checkState !== Qt.Unchecked
        readonly property bool parcial: control.checkState === Qt.PartiallyChecked

        implicitWidth: Tema.rejilla * 5
        implicitHeight: Tema.rejilla * 5
        x: control.text === "" ? control.leftPadding + (control.availableWidth - width) / 2
           : control.mirrored ? control.width - width - control.rightPadding
           : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: Tema.radioChico
        color: !control.enabled ? "transparent" : marcada ? Tema.acento : Tema.fondo
        border.width: Tema.bordeFuerte
        border.color: !control.enabled ? Tema.bordeSuave : marcada ? Tema.acento : Tema.gris

        // The points are fixed for the 20 px square: the mark does not scale.
        Item {
            objectName: "tilde"
            anchors.fill: parent
            visible: parent.marcada

            Trazo {
                x1: 5
                y1: control.checkState === Qt.PartiallyChecked ? 10 : 10.5
                x2: control.checkState === Qt.PartiallyChecked ? 15 : 8.5
                y2: control.checkState === Qt.PartiallyChecked ? 10 : 14
                color: control.enabled ? Tema.sobreAcento : Tema.textoApagado
            }
            Trazo {
                visible: control.checkState !== Qt.PartiallyChecked
                x1: 8.5
                y1: 14
                x2: 15
                y2: 6.5
                color: control.enabled ? Tema.sobreAcento : Tema.textoApagado
            }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: control.visualFocus
            radius: Tema.radioChico + Tema.aroFoco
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
