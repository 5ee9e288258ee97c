import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A short notice over the editor: what the model answered, green when it
// went well, amber when it refused. A tap or a few seconds close it.
Rectangle {
    id: aviso
    objectName: "avisoEditor"

    // Where it stands centred: the canvas, or the whole editor while the
    // list is shown; origenArea is that item's corner in the editor.
    required property Item area
    required property point origenArea
    property bool bien: false

    function avisar(texto: string, bien: bool): void {
        if (!texto)
            return;
        textoAviso.text = texto;
        aviso.bien = !!bien;
        aviso.visible = true;
        relojAviso.restart();
    }

    visible: false
    z: 20
    x: aviso.origenArea.x + (aviso.area.width - aviso.width) / 2
    y: aviso.origenArea.y + Tema.rejilla * 4
    width: Math.min(aviso.area.width - Tema.rejilla * 12, medidaAviso.advanceWidth + Tema.rejilla * 10)
    height: textoAviso.height + Tema.rejilla * 6
    radius: Tema.radio
    border.width: Tema.borde
    color: aviso.bien ? Tema.acentoFondo : Tema.ambarFondo
    border.color: aviso.bien ? Tema.acento : Tema.ambar

    TextMetrics {
        id: medidaAviso
        text: textoAviso.text
        font: textoAviso.font
    }
    Text {
        id: textoAviso
        objectName: "textoAvisoEditor"
        anchors.centerIn: parent
        width: aviso.width - Tema.rejilla * 10
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        color: aviso.bien ? Tema.textoFuerte : Tema.ambar
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
    TapHandler {
        onTapped: aviso.visible = false
    }
    Timer {
        id: relojAviso
        interval: 4500
        onTriggered: aviso.visible = false
    }
}
