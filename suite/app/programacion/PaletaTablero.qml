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
                            readonly property string nombre: String(boton.modelData.nombre ?? "")

                            function pedir(): void {
                                if (boton.enabled)
                                    paleta.agregarPedido(boton.modelData.id);
                            }

                            objectName: "paleta_" + boton.modelData.id
                            width: grupo.width
                            height: Tema.altoBoton
                            radius: Tema.radio
                            color: toque.pressed ? Tema.panel : Tema.panel2
                            border.width: Tema.borde
                            border.color: encima.hovered ? Tema.gris : Tema.bordeSuave
                            enabled: paleta.modelo !== null && paleta.modelo !== undefined && paleta.modelo.editable !== false
                            opacity: boton.enabled ? 1 : 0.5
                            activeFocusOnTab: true

                            Accessible.role: Accessible.Button
                            Accessible.name: "Agregar " + boton.nombre
                            Accessible.onPressAction: boton.pedir()
                            Keys.onPressed: (evento) => {
                                if (evento.key === Qt.Key_Return || evento.key === Qt.Key_Enter || evento.key === Qt.Key_Space) {
                                    evento.accepted = true;
                                    if (!evento.isAutoRepeat)
                                        boton.pedir();
                                }
                            }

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
                                text: boton.nombre
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Tema.textoFuerte
                                font.family: Tema.letra
                                font.pixelSize: Tema.tamMinimo
                            }
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: -Tema.aroFoco
                                visible: boton.activeFocus
                                radius: boton.radius + Tema.aroFoco
                                color: "transparent"
                                border.width: Tema.aroFoco
                                border.color: Tema.cian
                            }
                            HoverHandler {
                                id: encima
                            }
                            TapHandler {
                                id: toque
                                onTapped: boton.pedir()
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
