pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Ulmavera.Comun

// Sends the open plan to production, or publishes it to the board when it is
// of the "otra" kind. While the TV block has an error it refuses silently and
// its tool tip tells why; every outcome shows in the model's message.
Button {
    id: boton

    property var lienzo: null
    readonly property bool enError: !!boton.lienzo && !!boton.lienzo.errorTv
    readonly property bool publica: !!boton.lienzo && boton.lienzo.tipo === "otra"

    function activar(): void {
        if (!boton.lienzo || boton.enError)
            return;
        if (boton.publica)
            boton.lienzo.publicar();
        else
            boton.lienzo.aplicar();
    }

    objectName: "aplicarProduccion"
    text: boton.publica ? "Publicar al Tablero" : "Aplicar a producción"
    implicitWidth: contentItem.implicitWidth + Tema.espacio5
    implicitHeight: Tema.altoBoton
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: boton.text

    // Its own tool tip, not the shared one: the error names operators and
    // stations from the base, shown as plain text.
    AyudaHerramienta {
        objectName: "ayudaAplicar"
        hace: boton.enError
        text: boton.enError ? boton.lienzo.errorTv : ""
    }

    onClicked: boton.activar()
    Keys.onReturnPressed: event => {
        event.accepted = true;
        boton.activar();
    }
    Keys.onEnterPressed: event => {
        event.accepted = true;
        boton.activar();
    }

    contentItem: Text {
        objectName: "aplicar_texto"
        text: boton.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: boton.enError ? Tema.ambar : Tema.sobreAcento
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        font.bold: true
    }

    background: Rectangle {
        objectName: "aplicar_fondo"
        radius: Tema.radio
        color: boton.enError ? Tema.panel : Tema.acento
        border.width: Tema.borde
        border.color: boton.enError ? Tema.ambar : Tema.acento

        Rectangle {
            objectName: "aroFoco"
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: boton.visualFocus
            radius: Tema.radio + Tema.aroFoco
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
    }
}
