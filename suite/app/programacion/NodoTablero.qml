import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One block of the dashboard canvas, drawn from its node's roles. It changes
// nothing by itself: a tap chooses it through the editor, which owns every
// call to the model.
PiezaLienzo {
    id: nodo

    readonly property bool esMarco: false
    // Read again whenever the pins change: some kinds derive their outputs.
    readonly property var info: {
        nodo.entradas;
        nodo.salidas;
        return nodo.editor?.modelo ? nodo.editor.modelo.nodo(nodo.nodoId) : ({});
    }
    readonly property var listaEntradas: nodo.info.entradas ?? []
    readonly property var listaSalidas: nodo.info.salidas ?? []
    readonly property int filas: Math.max(nodo.listaEntradas.length, nodo.listaSalidas.length)
    // Falls back on its rest value once the editor is gone, as the header does.
    readonly property int altoFila: nodo.editor?.altoFila ?? 28
    readonly property real yCuerpo: nodo.altoEncabezado + nodo.filas * nodo.altoFila
    // A chart touching a page without belonging to one is not published.
    readonly property bool aMedias: nodo.visual && !!nodo.editor
                                    && nodo.editor.estaAMedias(nodo.nodoId, nodo.xModelo, nodo.yModelo, nodo.width, nodo.height)
    readonly property string formula: nodo.vista && nodo.vista.formula ? String(nodo.vista.formula) : ""
    readonly property string falta: nodo.vista && nodo.vista.falta ? String(nodo.vista.falta) : ""
    readonly property string claseNota: nodo.error !== "" ? "error" : nodo.formula !== "" ? "formula"
                                                                    : nodo.falta !== "" ? "falta" : ""
    // Kept whether or not the block is drawn, so that a culled block keeps
    // its height and the box around all blocks stays the same.
    readonly property real altoNota: !nodo.visual && nodo.claseNota !== "" ? nota.implicitHeight + Tema.rejilla * 3
                                                                           : Tema.rejilla * 2

    function indiceEntrada(pin: string): int {
        const i = nodo.listaEntradas.findIndex(p => p.id === pin);
        return i < 0 ? 0 : i;
    }
    function indiceSalida(pin: string): int {
        const i = nodo.listaSalidas.findIndex(p => p.id === pin);
        return i < 0 ? 0 : i;
    }

    width: nodo.cambiaTamano ? nodo.editor.tamanoW : nodo.wModelo > 0 ? nodo.wModelo : 240
    height: nodo.cambiaTamano ? nodo.editor.tamanoH : nodo.hModelo > 0 ? nodo.hModelo : nodo.yCuerpo + nodo.altoNota
    z: nodo.elegido || nodo.enGrupo || nodo.cambiaTamano ? 3 : 2
    // Out of view it is not drawn: with the software renderer a shape
    // outside the clip would be painted over the side panels.
    // The editor's enVista written out for the box (x − 16, y, width + 32,
    // height + 40): while panning, this is all a block out of view costs.
    visible: {
        if (nodo.enGrupo || nodo.cambiaTamano)
            return true;
        const e = nodo.editor;
        if (!e)
            return false;
        const v = e.cajaVista;
        return nodo.x + nodo.width + 16 >= v.x && nodo.y + nodo.height + 40 >= v.y
            && nodo.x - 16 <= v.x + v.width && nodo.y <= v.y + v.height;
    }

    radius: Tema.radio
    color: Tema.panel
    border.width: nodo.elegido ? Tema.aroFoco : Tema.borde
    border.color: nodo.elegido ? Tema.cian : nodo.error !== "" || nodo.aMedias ? Tema.ambar : Tema.gris

    Accessible.name: "Bloque " + nodo.titulo

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: nodo.editor?.elegir(nodo.nodoId)
    }

    // Out of view the block is its rectangle and its note (which keeps its
    // height): what is drawn inside is made only while it is in view.
    // qmllint disable unqualified
    Loader {
        anchors.fill: parent
        active: nodo.visible
        sourceComponent: Item {
            Rectangle {
                objectName: "encabezado_" + nodo.nodoId
                x: nodo.border.width
                y: nodo.border.width
                width: nodo.width - 2 * nodo.border.width
                height: nodo.altoEncabezado - nodo.border.width
                radius: Tema.radio - 1
                color: Tema.panel2

                HoverHandler {
                    enabled: nodo.editor?.puedeEditar ?? false
                    cursorShape: Qt.SizeAllCursor
                }
                // The block moves by its header only. A drag whose grab is
                // taken, or that is still pressed when it stops, was cancelled.
                ArrastreMover {
                    editor: nodo.editor
                    pieza: nodo
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: Tema.radio
                    color: Tema.panel2
                }
                Rectangle {
                    width: parent.width
                    height: 4
                    radius: Tema.radioMinimo
                    color: Tema.colorCategoria(nodo.categoria)
                }
                Text {
                    objectName: "titulo_" + nodo.nodoId
                    x: Tema.rejilla * 3
                    width: parent.width - Tema.rejilla * 6
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: 2
                    text: nodo.titulo
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: nodo.error !== "" ? Tema.ambar : Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTexto
                    font.bold: true
                }
            }

            Repeater {
                model: nodo.listaEntradas
                Item {
                    id: entrada
                    required property var modelData
                    required property int index
                    readonly property string pin: String(entrada.modelData.id)
                    // Asked once when a line drag starts: the answer depends
                    // on the line's origin, not on where the pointer is.
                    readonly property bool acepta: {
                        const e = nodo.editor;
                        if (!e || !e.lineaActiva)
                            return false;
                        return !!e.modelo && e.modelo.puedeConectar(e.lineaDe, e.lineaPinDe, nodo.nodoId, entrada.pin);
                    }
                    readonly property int lineas: nodo.editor ? nodo.editor.lineasHacia(nodo.nodoId, entrada.pin) : 0
                    objectName: "filaEntrada_" + nodo.nodoId + "_" + entrada.pin
                    y: nodo.altoEncabezado + entrada.index * nodo.altoFila
                    width: entrada.index < nodo.listaSalidas.length ? nodo.width / 2 : nodo.width
                    height: nodo.altoFila
                    opacity: nodo.editor?.lineaActiva && !entrada.acepta ? 0.3 : 1

                    Rectangle {
                        objectName: "resalte_" + nodo.nodoId + "_" + entrada.pin
                        visible: entrada.acepta
                        x: 2
                        y: 1
                        width: parent.width - 6
                        height: 26
                        radius: Tema.radio
                        color: Tema.cianFondo
                    }
                    Text {
                        x: 16
                        width: parent.width - 22
                        anchors.verticalCenter: parent.verticalCenter
                        text: entrada.modelData.nombre ?? ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Tema.texto
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamMinimo
                    }
                    // Straddles the left edge; a ring without lines, a filled
                    // dot with one or more.
                    Item {
                        id: puntoEntrada
                        objectName: "entrada_" + nodo.nodoId + "_" + entrada.pin
                        readonly property color colorPin: nodo.editor ? nodo.editor.colorTipo(entrada.modelData.tipo ?? "") : Tema.gris
                        readonly property color relleno: entrada.lineas > 0 ? puntoEntrada.colorPin : Tema.fondo
                        readonly property color aro: entrada.lineas > 0 ? Tema.fondo : puntoEntrada.colorPin
                        x: -12
                        width: 24
                        height: parent.height

                        Rectangle {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            radius: 7
                            border.width: Tema.bordeFuerte
                            color: puntoEntrada.relleno
                            border.color: puntoEntrada.aro
                        }
                        // Only a lone line of an input that takes one comes off
                        // by dragging; the menu removes the others.
                        ArrastreLinea {
                            id: arrastreEntrada
                            editor: nodo.editor
                            enabled: (nodo.editor?.puedeEditar ?? false) && entrada.lineas === 1
                                     && entrada.modelData.varias !== true
                            onEmpezado: nodo.editor.despegarLinea(nodo.nodoId, entrada.pin, arrastreEntrada.centroid.scenePosition)
                        }
                        // 6.4's tapped names no button: the right one has its own handler.
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            onTapped: punto => nodo.editor?.abrirMenuEntrada(nodo.nodoId, entrada.pin, punto.scenePosition)
                        }
                    }
                }
            }
            Repeater {
                model: nodo.listaSalidas
                Item {
                    id: salida
                    required property var modelData
                    required property int index
                    readonly property string pin: String(salida.modelData.id)
                    x: salida.index < nodo.listaEntradas.length ? nodo.width / 2 : 0
                    y: nodo.altoEncabezado + salida.index * nodo.altoFila
                    width: nodo.width - x
                    height: nodo.altoFila

                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: Tema.espacio4
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - 22)
                        text: salida.modelData.nombre ?? ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Tema.texto
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamMinimo
                    }
                    Item {
                        id: puntoSalida
                        objectName: "salida_" + nodo.nodoId + "_" + salida.pin
                        readonly property color relleno: nodo.editor ? nodo.editor.colorTipo(salida.modelData.tipo ?? "") : Tema.gris
                        x: parent.width - 12
                        width: 24
                        height: parent.height

                        Rectangle {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            radius: 7
                            border.width: Tema.bordeFuerte
                            border.color: Tema.fondo
                            color: puntoSalida.relleno
                        }
                        HoverHandler {
                            enabled: nodo.editor?.puedeEditar ?? false
                            cursorShape: Qt.CrossCursor
                        }
                        ArrastreLinea {
                            id: arrastreSalida
                            editor: nodo.editor
                            enabled: nodo.editor?.puedeEditar ?? false
                            onEmpezado: nodo.editor.empezarLinea(nodo.nodoId, salida.pin, arrastreSalida.centroid.scenePosition)
                        }
                    }
                }
            }

            Item {
                objectName: "areaGrafica_" + nodo.nodoId
                visible: nodo.visual
                x: Tema.rejilla * 2
                y: nodo.yCuerpo + Tema.rejilla
                width: nodo.width - Tema.rejilla * 4
                height: Math.max(0, nodo.height - y - Tema.rejilla * 2)
                clip: true

                GraficaTablero {
                    objectName: "grafica_" + nodo.nodoId
                    anchors.fill: parent
                    visible: nodo.error === ""
                    modelo: nodo.editor?.modelo ?? null
                    nodoId: nodo.nodoId
                    vista: nodo.vista
                    titulo: nodo.titulo
                }
                Text {
                    objectName: "errorGrafica_" + nodo.nodoId
                    anchors.fill: parent
                    visible: nodo.error !== ""
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    text: nodo.error
                    textFormat: Text.PlainText
                    color: Tema.ambar
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTexto
                }
            }

            Text {
                objectName: "aMedias_" + nodo.nodoId
                y: nodo.height + Tema.rejilla * 2
                visible: nodo.aMedias
                text: "Queda a medias de un marco: no se publicará"
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }

            // A chart is resized from its bottom-right corner.
            EsquinaTamano {
                editor: nodo.editor
                pieza: nodo
                visible: nodo.visual
                enabled: nodo.editor?.puedeEditar ?? false
                width: 24
                height: 24
                largo: 12
                grueso: 3
                margen: Tema.espacio1
                colorMarca: Tema.gris
            }
        }
    }
    // qmllint enable unqualified

    Text {
        id: nota
        objectName: "nota_" + nodo.nodoId
        visible: !nodo.visual && nodo.claseNota !== ""
        x: Tema.rejilla * 3
        y: nodo.yCuerpo + Tema.rejilla
        width: nodo.width - Tema.rejilla * 6
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: nodo.claseNota === "error" ? nodo.error : nodo.claseNota === "formula" ? nodo.formula : nodo.falta
        color: nodo.claseNota === "error" ? Tema.ambar : nodo.claseNota === "formula" ? Tema.verde : Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: nodo.claseNota === "formula" ? Tema.tamTexto : Tema.tamMinimo
        font.bold: nodo.claseNota === "formula"
    }

    AroFoco {
        pieza: nodo
        editor: nodo.editor
        radioPieza: Tema.radio
    }
}
