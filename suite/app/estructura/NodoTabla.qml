pragma ComponentBehavior: Bound

import QtQuick
import Ulmavera.Comun

// One table of the diagram as a card: a header with its label and a row per
// column with name, type and key mark. It holds no catalogue logic; the
// screen gives it what to show and takes its gestures as signals. It moves
// only by the handle on its top edge, so that moving a table and moving the
// view are never confused. Every name here comes from the base: plain text;
// only the key marks, the card's own words, are styled.
Rectangle {
    id: nodo

    property string titulo: ""
    property string rotulo: ""
    property var columnas: []
    property bool nueva: false
    property bool atenuada: false
    property real anchoNodo: 200
    property real altoEncabezado: 28
    property real altoFila: 20
    readonly property bool enAgarradera: sobreAgarradera.hovered || arrastre.active
    readonly property bool resaltado: nodo.nueva || nodo.enAgarradera

    signal dobleClic()
    signal soltado()
    signal menuTabla()
    signal menuColumna(string columna)

    function marca(columna: var): string {
        if (columna.pk)
            return "PK";
        if (columna.fk && columna.fk !== "")
            return "FK";
        return columna.nula ? "nulo" : "";
    }

    objectName: "nodo_" + nodo.titulo
    width: nodo.anchoNodo
    height: nodo.altoEncabezado + nodo.columnas.length * nodo.altoFila + 6
    radius: Tema.radio
    color: Tema.tarjeta
    opacity: nodo.atenuada ? 0.3 : 1
    border.width: nodo.resaltado ? Tema.bordeFuerte : Tema.borde
    border.color: nodo.resaltado ? Tema.cian : Tema.gris

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: nodo.dobleClic()
    }

    Rectangle {
        id: encabezado
        objectName: "encabezado_" + nodo.titulo
        width: nodo.width
        height: nodo.altoEncabezado
        radius: Tema.radio
        color: nodo.nueva ? Tema.cian : Tema.gris

        Text {
            objectName: "rotulo_" + nodo.titulo
            anchors.fill: parent
            anchors.leftMargin: Tema.espacio2
            anchors.rightMargin: Tema.espacio2
            verticalAlignment: Text.AlignVCenter
            text: nodo.rotulo !== "" ? nodo.rotulo : nodo.titulo
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: nodo.nueva ? Tema.fondo : Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
            font.bold: true
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: nodo.menuTabla()
        }
    }

    // The rows are bare: they carry the tint and the name of their column,
    // while the texts of all the rows are three texts of the whole card, one
    // line per row. A plant's diagram has thousands of rows,
    // and three texts and a tint apiece were tens of thousands of items that
    // every pointer event walked and every frame drew. A row without a tint
    // draws nothing and stays hidden: each click, even on a dialog over the
    // diagram, walked every visible row twice, a third of a plant's click.
    Repeater {
        model: nodo.columnas

        Rectangle {
            id: fila

            required property var modelData
            required property int index

            objectName: "columna_" + nodo.titulo + "_" + fila.modelData.nombre
            y: nodo.altoEncabezado + fila.index * nodo.altoFila
            width: nodo.anchoNodo
            height: nodo.altoFila
            visible: fila.modelData.cambiada
            color: fila.modelData.cambiada ? Qt.rgba(Tema.cian.r, Tema.cian.g, Tema.cian.b, 0.18) : "transparent"
        }
    }
    // The right tap of every row is the card's one handler, which finds the
    // row under the point: a handler per row was thousands of handlers on a
    // plant's diagram, and each pointer event asked every one whether it
    // wanted the point, a click on a dialog over the diagram included.
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: punto => {
            const i = Math.floor((punto.position.y - nodo.altoEncabezado) / nodo.altoFila);
            if (i >= 0 && i < nodo.columnas.length)
                nodo.menuColumna(nodo.columnas[i].nombre);
        }
    }

    // Lines cut to their width here, since a text of many lines elides only
    // its last one.
    FontMetrics {
        id: medida
        font.family: Tema.letra
        font.pixelSize: Tema.tamLetraIcono
        onFontChanged: nodo.versionLetra += 1
    }
    // The texts are cut again whenever the letter changes, as it does once
    // the card is made.
    property int versionLetra: 0
    // Where a row's line starts: each line is as high as a row, and its
    // letters stand at its top.
    readonly property real altoLetra: nodo.altoEncabezado + (nodo.altoFila - medida.height) / 2
    function cambiadas(): var {
        const indices = [];
        for (let i = 0; i < nodo.columnas.length; ++i) {
            if (nodo.columnas[i].cambiada)
                indices.push(i);
        }
        return indices;
    }
    function cortar(texto: string, ancho: real): string {
        return texto === "" || nodo.versionLetra < 0 ? "" : medida.elidedText(texto, Qt.ElideRight, ancho);
    }
    function lineas(dato: var, ancho: real): string {
        return Array.from(nodo.columnas, c => nodo.cortar(dato(c), ancho)).join("\n");
    }
    // A changed column's name is written apart, in its own colour, on the
    // line the names leave empty for it.
    Text {
        objectName: "nombresNodo"
        x: Tema.espacio2
        y: nodo.altoLetra
        width: 78
        text: nodo.lineas(c => c.cambiada ? "" : c.nombre, 78)
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        lineHeight: nodo.altoFila
        color: Tema.texto
        font: medida.font
    }
    Repeater {
        model: nodo.cambiadas()

        Text {
            required property int modelData

            objectName: "nombreCambiado_" + nodo.titulo + "_" + nodo.columnas[modelData].nombre
            x: Tema.espacio2
            y: nodo.altoLetra + modelData * nodo.altoFila
            width: 78
            text: nodo.cortar(nodo.columnas[modelData].nombre, 78)
            textFormat: Text.PlainText
            lineHeightMode: Text.FixedHeight
            lineHeight: nodo.altoFila
            color: Tema.cian
            font: medida.font
        }
    }
    Text {
        objectName: "tiposNodo"
        x: 90
        y: nodo.altoLetra
        width: 64
        text: nodo.lineas(c => c.tipo, 64)
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        lineHeight: nodo.altoFila
        color: Tema.textoTenue
        font: medida.font
    }
    // Our own words only, each line in the colour of its mark.
    Text {
        objectName: "marcasNodo"
        anchors.right: nodo.right
        anchors.rightMargin: Tema.espacio2
        y: nodo.altoLetra
        horizontalAlignment: Text.AlignRight
        text: Array.from(nodo.columnas, c => nodo.marcaEscrita(nodo.marca(c))).join("<br>")
        textFormat: Text.StyledText
        lineHeightMode: Text.FixedHeight
        lineHeight: nodo.altoFila
        color: Tema.gris
        font: medida.font
    }
    function marcaEscrita(marca: string): string {
        if (marca === "PK" || marca === "FK")
            return "<b><font color=\"" + (marca === "PK" ? Tema.ambar : Tema.cian) + "\">" + marca + "</font></b>";
        return marca;
    }

    // The border once more above the header, which would otherwise cover its
    // top edge while the node is new or held.
    Rectangle {
        objectName: "bordeNodo"
        anchors.fill: parent
        z: 1
        radius: nodo.radius
        color: "transparent"
        border.width: nodo.border.width
        border.color: nodo.border.color
    }

    Item {
        id: agarradera
        objectName: "agarradera_" + nodo.titulo
        x: (nodo.width - agarradera.width) / 2
        y: -4
        z: 2
        width: 44
        height: 12

        Rectangle {
            objectName: "barraAgarradera"
            anchors.centerIn: parent
            width: 30
            height: 6
            radius: Tema.radioChico
            color: nodo.enAgarradera ? Tema.cian : Tema.gris
        }

        HoverHandler {
            id: sobreAgarradera
            cursorShape: Qt.SizeAllCursor
        }
        // The node follows in its parent's coordinates, so it keeps up with
        // the pointer at any zoom of the diagram. It takes the pointer from
        // any other handler and lets none take it back mid-drag.
        DragHandler {
            id: arrastre
            target: nodo
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.SizeAllCursor
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            onActiveChanged: {
                if (!arrastre.active)
                    nodo.soltado();
            }
        }
    }
}
