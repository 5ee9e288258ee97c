pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The blocks the model offers, grouped by category. A press only asks: the
// editor places the block.
Rectangle {
    id: paleta
    objectName: "paletaTablero"

    property var modelo: null
    signal agregarPedido(string tipo)

    readonly property var catalogo: paleta.modelo && paleta.modelo.catalogo ? paleta.modelo.catalogo : []
    readonly property var categorias: {
        const vistas = [];
        for (const e of paleta.catalogo) {
            const c = String(e.categoria ?? "");
            if (vistas.indexOf(c) < 0)
                vistas.push(c);
        }
        return vistas;
    }

    implicitWidth: 230
    color: Tema.panel

    Flickable {
        anchors.fill: parent
        anchors.margins: Tema.rejilla * 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: columna.implicitHeight

        Column {
            id: columna
            width: parent.width
            spacing: Tema.rejilla * 2

            Text {
                text: "Bloques"
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
                font.bold: true
            }
            Repeater {
                model: paleta.categorias
                Column {
                    id: grupo
                    required property string modelData
                    width: columna.width
                    spacing: Tema.rejilla
                    topPadding: 8

                    Text {
                        objectName: "categoriaPaleta_" + grupo.modelData
                        text: grupo.modelData
                        textFormat: Text.PlainText
                        color: Tema.colorCategoria(grupo.modelData)
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamMinimo
                        font.bold: true
                    }
                    Repeater {
                        model: paleta.catalogo.filter(e => String(e.categoria ?? "") === grupo.modelData)
                        Rectangle {
                            id: boton
                            required property var modelData
                            objectName: "paleta_" + boton.modelData.id
                            width: grupo.width
                            height: Tema.altoBoton
                            radius: Tema.radio
                            color: toque.pressed ? Tema.panel : Tema.panel2
                            border.width: Tema.borde
                            border.color: Tema.bordeSuave
                            enabled: paleta.modelo !== null && paleta.modelo.editable !== false

                            Rectangle {
                                x: 1
                                y: 1
                                width: 5
                                height: parent.height - 2
                                radius: Tema.radioMinimo
                                color: Tema.colorCategoria(grupo.modelData)
                            }
                            Text {
                                x: 16
                                width: parent.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                text: boton.modelData.nombre ?? ""
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Tema.textoFuerte
                                font.family: Tema.letra
                                font.pixelSize: Tema.tamMinimo
                            }
                            TapHandler {
                                id: toque
                                onTapped: paleta.agregarPedido(boton.modelData.id)
                            }
                        }
                    }
                }
            }
            Text {
                width: columna.width
                topPadding: 12
                wrapMode: Text.WordWrap
                text: "Haz clic en un bloque para ponerlo en el centro del lienzo."
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
        }
    }
}
