import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The panel at the right of the canvas: what the chosen block is. It reads
// the block item the editor hands it and calls nothing yet.
Rectangle {
    id: panel
    objectName: "propiedadesTablero"

    property var modelo: null
    property var editor: null
    property var bloque: null

    implicitWidth: Tema.anchoOpciones
    color: Tema.panel

    Flickable {
        anchors.fill: parent
        anchors.margins: 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: columna.implicitHeight

        Column {
            id: columna
            width: parent.width
            spacing: 12

            Text {
                width: columna.width
                visible: panel.bloque === null
                wrapMode: Text.WordWrap
                text: "Elige un bloque del lienzo para ver sus propiedades."
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Text {
                width: columna.width
                visible: panel.bloque !== null
                elide: Text.ElideRight
                text: panel.bloque ? panel.bloque.titulo : ""
                textFormat: Text.PlainText
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
                font.bold: true
            }
            Text {
                width: columna.width
                visible: panel.bloque !== null
                elide: Text.ElideRight
                text: panel.bloque ? panel.bloque.tipo : ""
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letraMono
                font.pixelSize: Tema.tamMinimo
            }
        }
    }
}
