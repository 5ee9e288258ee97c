import QtQuick
import QtQuick.Layouts
import Ulmavera.Comun

// The error line under the field that caused it: a drawn cross and the words.
// The cross is two bars, not a glyph: the family's collector has no emoji font.
RowLayout {
    id: raiz

    property string texto: ""

    visible: texto !== ""
    spacing: Tema.rejilla * 2

    Rectangle {
        objectName: "marcaMensajeError"
        Layout.preferredWidth: 22
        Layout.preferredHeight: 22
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: Tema.borde
        radius: width / 2
        color: "transparent"
        border.width: Tema.bordeFuerte
        border.color: Tema.rojo

        Repeater {
            model: [45, -45]
            delegate: Rectangle {
                required property int modelData
                anchors.centerIn: parent
                width: 10
                height: 2
                radius: Tema.radioMinimo
                rotation: modelData
                color: Tema.rojo
            }
        }
    }
    Text {
        objectName: "mensajeErrorTexto"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        text: raiz.texto
        // The message often quotes the server or what someone typed: never markup.
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Tema.rojo
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
}
