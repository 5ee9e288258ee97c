import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One page of the dashboard: a frame behind the blocks. Only its title strip
// takes the left button; its body is canvas, so taps and pans there reach
// the canvas beneath.
PiezaLienzo {
    id: marco

    readonly property bool esMarco: true
    readonly property var listaEntradas: []
    readonly property var listaSalidas: []

    function indiceEntrada(pin: string): int {
        return 0;
    }
    function indiceSalida(pin: string): int {
        return 0;
    }

    // Each side falls back on its own.
    width: marco.cambiaTamano ? marco.editor.tamanoW : marco.wModelo > 0 ? marco.wModelo : 1920
    height: marco.cambiaTamano ? marco.editor.tamanoH : marco.hModelo > 0 ? marco.hModelo : 1080
    z: 0
    // The title strip and the body draw it; the page itself is canvas.
    color: "transparent"
    // The editor's enVista written out against its one view box.
    visible: {
        if (marco.enGrupo || marco.cambiaTamano)
            return true;
        const e = marco.editor;
        if (!e)
            return false;
        const v = e.cajaVista;
        return marco.x + marco.width >= v.x && marco.y + marco.height >= v.y
            && marco.x <= v.x + v.width && marco.y <= v.y + v.height;
    }

    Accessible.name: "Página " + (marco.titulo !== "" ? marco.titulo : "sin nombre")

    Rectangle {
        id: cuerpo
        anchors.fill: parent
        radius: Tema.radioGrande
        color: Tema.fondo
        border.width: Tema.aroFoco
        border.color: marco.elegido ? Tema.cian : Tema.acento
    }

    // Only the title strip and the corner take the left button; the body is
    // canvas.
    Rectangle {
        objectName: "encabezado_" + marco.nodoId
        x: cuerpo.border.width
        y: cuerpo.border.width
        width: marco.width - 2 * cuerpo.border.width
        height: marco.altoEncabezado
        radius: Tema.radio
        color: Tema.acentoFondo

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Tema.radio
            color: Tema.acentoFondo
        }
        Row {
            x: Tema.rejilla * 3
            anchors.verticalCenter: parent.verticalCenter
            spacing: Tema.rejilla * 4

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: marco.titulo
                textFormat: Text.PlainText
                color: Tema.acento
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
                font.bold: true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Página · solo se publica lo que está dentro"
                // Tenue reads too faint on the strip in the dark themes.
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
        }
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: marco.editor?.elegir(marco.nodoId)
        }
        HoverHandler {
            enabled: marco.editor?.puedeEditar ?? false
            cursorShape: Qt.SizeAllCursor
        }
        // The page moves with the charts its page listed when the drag
        // began. A drag still pressed when it stops was cancelled.
        ArrastreMover {
            editor: marco.editor
            pieza: marco
        }
    }

    Text {
        objectName: "medidaMarco_" + marco.nodoId
        x: Tema.rejilla * 4
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Tema.rejilla * 3
        text: Math.round(marco.width) + " × " + Math.round(marco.height)
        color: Tema.textoTenue
        font.family: Tema.letraMono
        font.pixelSize: Tema.tamMinimo
    }

    // Drawn even while the editor cannot edit; it only stops answering.
    EsquinaTamano {
        editor: marco.editor
        pieza: marco
        width: 32
        height: 32
        largo: 18
        grueso: 4
        margen: Tema.espacio2
        colorMarca: Tema.acento
    }

    AroFoco {
        pieza: marco
        editor: marco.editor
        radioPieza: Tema.radioGrande
    }
}
