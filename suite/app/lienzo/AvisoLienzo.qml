import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The pill at the bottom of the canvas: a refused cable or what a paste said,
// for three seconds.
Rectangle {
    id: aviso

    property alias texto: etiqueta.text

    function mostrar(mensaje: string): void {
        etiqueta.text = mensaje;
        aviso.visible = true;
        reloj.restart();
    }

    visible: false
    width: etiqueta.implicitWidth + 28
    height: 32
    radius: Tema.radioGrande
    color: Tema.panel
    border.width: Tema.borde
    border.color: Tema.ambar

    Text {
        id: etiqueta
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: Tema.ambar
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }

    Timer {
        id: reloj
        interval: 3000
        onTriggered: aviso.visible = false
    }
}
