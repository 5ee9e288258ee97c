pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Ulmavera.Comun

// The chosen option never rests on colour alone: it carries a bar and a heavier
// weight, while the accent background follows the highlighted row.
T.ComboBox {
    id: control

    readonly property real ladoFlecha: indicator && indicator.visible ? indicator.width + spacing : 0

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    leftPadding: Tema.espacio3 + (mirrored ? ladoFlecha : 0)
    rightPadding: Tema.espacio3 + (mirrored ? 0 : ladoFlecha)
    topPadding: Tema.espacio1
    bottomPadding: Tema.espacio1
    spacing: Tema.espacio2
    hoverEnabled: true
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo

    delegate: T.ItemDelegate {
        id: opcion

        required property var model
        required property int index
        readonly property bool elegida: control.currentIndex === index

        width: ListView.view.width
        implicitHeight: Math.max(Tema.altoBoton, implicitContentHeight + topPadding + bottomPadding)
        leftPadding: Tema.espacio3
        rightPadding: Tema.espacio3
        topPadding: Tema.espacio1
        bottomPadding: Tema.espacio1
        text: control.textRole
              ? (Array.isArray(control.model) ? model.modelData[control.textRole] : model[control.textRole])
              : model.modelData
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.weight: elegida ? Font.DemiBold : Font.Normal
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled

        contentItem: Text {
            text: opcion.text
            font: opcion.font
            color: Tema.textoFuerte
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        background: Rectangle {
            color: opcion.highlighted ? Tema.acentoFondo : "transparent"

            Rectangle {
                width: Tema.rejilla
                height: parent.height
                visible: opcion.elegida
                color: Tema.acento
            }
        }
    }

    indicator: Item {
        width: Tema.espacio3
        height: Tema.espacio2
        x: control.mirrored ? Tema.espacio3 : control.width - width - Tema.espacio3
        y: control.topPadding + (control.availableHeight - height) / 2
        opacity: control.enabled ? 1 : Tema.opacidadApagado

        Trazo {
            x1: 1
            y1: 1
            x2: Tema.espacio3 / 2
            y2: Tema.espacio2 - 2
            color: Tema.textoTenue
        }
        Trazo {
            x1: Tema.espacio3 / 2
            y1: Tema.espacio2 - 2
            x2: Tema.espacio3 - 1
            y2: 1
            color: Tema.textoTenue
        }
    }

    // An editable box types into a text field, and the widest-text width is
    // measured only through one; a box as wide as its widest option needs no
    // eliding. Any other shows its choice in a text that elides before the
    // arrow: a field cannot elide, and a long name would run on under the
    // arrow and over what follows the box.
    contentItem: control.editable || control.implicitContentWidthPolicy !== T.ComboBox.ContentItemImplicitWidth
                 ? control.campo : control.rotulo

    readonly property Text rotulo: Text {
        text: control.displayText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: control.font
        color: control.enabled ? Tema.textoFuerte : Tema.textoApagado
        verticalAlignment: Text.AlignVCenter
    }

    readonly property T.TextField campo: T.TextField {
        leftPadding: 0
        rightPadding: 0
        implicitHeight: contentHeight + topPadding + bottomPadding
        text: control.editable ? control.editText : control.displayText
        // Not editable, the field is disabled and presses reach the combo box.
        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse
        font: control.font
        color: control.enabled ? Tema.textoFuerte : Tema.textoApagado
        selectionColor: Tema.cianFondo
        selectedTextColor: Tema.textoFuerte
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        // A flat box at rest draws nothing but keeps its focus ring.
        readonly property bool mostrada: !control.flat || control.down

        implicitWidth: 140
        implicitHeight: Tema.altoBoton
        radius: Tema.radio
        border.width: Tema.borde
        color: !mostrada || !control.enabled ? "transparent"
             : control.down ? Tema.acentoFondo
             : Tema.panel2
        border.color: !mostrada ? "transparent"
                    : !control.enabled ? Tema.bordeSuave
                    : control.down || control.hovered ? Tema.gris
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

    popup: T.Popup {
        y: control.height + Tema.espacio1
        width: Math.max(control.width, implicitWidth)
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: Tema.espacio2
        bottomMargin: Tema.espacio2
        padding: Tema.borde
        font: control.font
        palette: Tema.paleta

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
        }

        background: Rectangle {
            radius: Tema.radio
            color: Tema.panel
            border.width: Tema.borde
            border.color: Tema.gris
        }
    }
}
