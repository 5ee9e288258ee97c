import QtQuick
import QtQuick.Templates as T
import Ulmavera.Comun

// On is drawn in the accent, never in green, and the knob changes side, so the
// state never rests on colour alone.
T.Switch {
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
        implicitWidth: Tema.rejilla * 12
        implicitHeight: Tema.rejilla * 7
        x: control.text === "" ? control.leftPadding + (control.availableWidth - width) / 2
           : control.mirrored ? control.width - width - control.rightPadding
           : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: !control.enabled ? "transparent" : control.checked ? Tema.acento : Tema.fondo
        border.width: Tema.bordeFuerte
        border.color: !control.enabled ? Tema.bordeSuave : control.checked ? Tema.acento : Tema.gris

        Rectangle {
            width: parent.height - 2 * Tema.rejilla
            height: width
            radius: width / 2
            anchors.verticalCenter: parent.verticalCenter
            // Held a grid step inside both ends; on a track too short for both, the left end wins.
            x: Math.max(Tema.rejilla,
                        Math.min(parent.width - width - Tema.rejilla,
                                 control.visualPosition * parent.width - width / 2))
            color: !control.enabled ? Tema.textoApagado : control.checked ? Tema.sobreAcento : Tema.gris

            // While dragged the knob follows the pointer without lagging behind.
            Behavior on x {
                enabled: !control.down
                NumberAnimation {
                    duration: Tema.movRapido
                    easing.type: Easing.OutCubic
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: control.visualFocus
            radius: height / 2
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
