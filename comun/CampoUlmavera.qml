import QtQuick
import Ulmavera.Comun
import Ulmavera.Estilo as Estilo

// The family's text field: taller than the style's, with a 2 px border that
// turns red while the field holds a rejected value. The words of the error go
// into a MensajeError right below it. It has no disabled look of its own.
Estilo.TextField {
    id: control

    property bool error: false

    implicitHeight: 52
    leftPadding: Tema.rejilla * 3
    rightPadding: Tema.rejilla * 3
    verticalAlignment: TextInput.AlignVCenter
    palette: Tema.paleta
    color: Tema.textoFuerte
    placeholderTextColor: Tema.textoTenue
    font.family: Tema.letra
    font.pixelSize: Tema.tamTexto

    background: Rectangle {
        implicitWidth: 200
        radius: Tema.radio
        color: Tema.fondo
        border.width: Tema.bordeFuerte
        border.color: control.error ? Tema.rojo : Tema.gris

        Rectangle {
            objectName: "aroFocoCampo"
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
