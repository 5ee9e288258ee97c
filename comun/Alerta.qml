pragma ComponentBehavior: Bound
import QtQuick
import Ulmavera.Comun

// One card of the alerts strip. The marks are drawn with bars, not with font
// glyphs: the family also runs on machines without an emoji font.
Rectangle {
    id: raiz

    property string tipo: "aviso"
    property string titulo: ""
    property string texto: ""
    property string hora: ""

    readonly property color colorTipo: tipo === "error" ? Tema.rojo : tipo === "pista" ? Tema.cian : Tema.ambar
    readonly property color colorFondo: tipo === "error" ? Tema.rojoFondo : tipo === "pista" ? Tema.panel2 : Tema.ambarFondo

    // Bars of the mark inside its 26 × 26 square: x, y, width, height, angle.
    readonly property var barras: {
        switch (tipo) {
        case "error":
            return [[7, 12, 12, 2, 45], [7, 12, 12, 2, -45]];
        case "aviso":
            return [[12, 5, 2, 10, 0], [12, 17, 2, 3, 0]];
        case "pista":
            return [[12, 6, 2, 3, 0], [12, 11, 2, 9, 0]];
        default:
            return [];
        }
    }

    implicitHeight: contenido.height + Tema.rejilla * 7
    radius: Tema.radioGrande
    color: colorFondo
    border.width: Tema.borde
    border.color: colorTipo

    Rectangle {
        objectName: "bordeIzquierdo"
        x: 1
        y: 1
        width: 6
        height: raiz.height - 2
        radius: Tema.radioChico
        color: raiz.colorTipo
    }

    Item {
        id: contenido
        x: Tema.rejilla * 4 + 6
        y: Tema.rejilla * 3.5
        width: raiz.width - x - Tema.rejilla * 3.5
        height: Math.max(marca.height, columna.implicitHeight)

        Rectangle {
            id: marca
            objectName: "marca"
            width: 26
            height: 26
            radius: 13
            color: "transparent"
            border.width: Tema.bordeFuerte
            border.color: raiz.colorTipo

            Repeater {
                model: raiz.barras
                delegate: Rectangle {
                    required property var modelData
                    x: modelData[0]
                    y: modelData[1]
                    width: modelData[2]
                    height: modelData[3]
                    rotation: modelData[4]
                    radius: Tema.radioMinimo
                    color: raiz.colorTipo
                }
            }
        }

        Column {
            id: columna
            x: marca.width + Tema.rejilla * 3
            y: (contenido.height - implicitHeight) / 2
            width: contenido.width - x
            spacing: Tema.rejilla

            Item {
                width: columna.width
                height: Math.max(titulo.implicitHeight, hora.visible ? hora.implicitHeight : 0)

                Text {
                    id: titulo
                    objectName: "alertaTitulo"
                    width: parent.width - (hora.visible ? hora.implicitWidth + Tema.rejilla * 2 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    text: raiz.titulo
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTexto
                    font.bold: true
                }
                Text {
                    id: hora
                    anchors.right: parent.right
                    anchors.verticalCenter: titulo.verticalCenter
                    visible: raiz.hora !== ""
                    text: raiz.hora
                    textFormat: Text.PlainText
                    color: Tema.textoTenue
                    font.family: Tema.letraMono
                    font.pixelSize: Tema.tamMinimo
                }
            }
            Text {
                objectName: "alertaTexto"
                width: columna.width
                visible: raiz.texto !== ""
                text: raiz.texto
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
        }
    }
}
