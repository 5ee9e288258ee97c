import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Ulmavera.Comun

T.TextField {
    id: control

    // The box decides the width: the field neither grows nor shrinks with its
    // text. Only a box without a width of its own leaves it to the text.
    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    leftPadding: Tema.espacio3
    rightPadding: Tema.espacio3
    topPadding: Tema.espacio1
    bottomPadding: Tema.espacio1
    hoverEnabled: true
    color: control.enabled ? Tema.textoFuerte : Tema.textoApagado
    selectionColor: Tema.cianFondo
    selectedTextColor: Tema.textoFuerte
    placeholderTextColor: Tema.textoTenue
    verticalAlignment: TextInput.AlignVCenter
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo

    PlaceholderText {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        elide: Text.ElideRight
        renderType: control.renderType
        // A centred hint would sit where the cursor blinks, so it leaves while the field is focused.
        visible: control.length === 0 && control.preeditText === ""
                 && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: Tema.altoBoton
        radius: Tema.radio
        color: control.enabled ? Tema.fondo : "transparent"
        border.width: Tema.borde
        border.color: control.enabled ? Tema.gris : Tema.bordeSuave

        // Focus shows here only, whatever gave it: a click into the field as well as Tab.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: control.activeFocus
            radius: Tema.radio + Tema.aroFoco
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
    }
}
