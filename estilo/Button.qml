import QtQuick
import QtQuick.Templates as T
import Ulmavera.Comun

// First button of the style: flat panel colour, accent border on focus.
T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: Tema.espacio2
    horizontalPadding: Tema.espacio4
    font.family: Tema.familia
    font.pixelSize: Tema.tamCuerpo

    contentItem: Text {
        text: control.text
        font: control.font
        color: Tema.textoFuerte
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    background: Rectangle {
        implicitWidth: 96
        implicitHeight: 40
        radius: 6
        color: control.down ? Tema.bordeSuave : Tema.panel
        border.width: control.visualFocus ? 3 : 1
        border.color: control.visualFocus ? Tema.cian : Tema.bordeSuave
    }
}
