pragma ComponentBehavior: Bound

import QtQuick
import Ulmavera.Comun

// One table of the diagram as a card: a header with its label and a row per
// column with name, type and key mark. It holds no catalogue logic; the
// screen gives it what to show and takes its gestures as signals. It moves
// only by the handle on its top edge, so that moving a table and moving the
// view are never confused. Every name here comes from the base: plain text.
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

    Column {
        y: nodo.altoEncabezado

        Repeater {
            model: nodo.columnas

            Rectangle {
                id: fila

                required property var modelData
                readonly property string marca: nodo.marca(fila.modelData)

                objectName: "columna_" + nodo.titulo + "_" + fila.modelData.nombre
                width: nodo.anchoNodo
                height: nodo.altoFila
                color: fila.modelData.cambiada ? Qt.rgba(Tema.cian.r, Tema.cian.g, Tema.cian.b, 0.18) : "transparent"

                Text {
                    objectName: "nombreFilaNodo"
                    x: Tema.espacio2
                    width: 78
                    anchors.verticalCenter: parent.verticalCenter
                    text: fila.modelData.nombre
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: fila.modelData.cambiada ? Tema.cian : Tema.texto
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamLetraIcono
                }
                Text {
                    objectName: "tipoFilaNodo"
                    x: 90
                    width: 64
                    anchors.verticalCenter: parent.verticalCenter
                    text: fila.modelData.tipo
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Tema.textoTenue
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamLetraIcono
                }
                Text {
                    objectName: "marcaFilaNodo"
                    anchors.right: parent.right
                    anchors.rightMargin: Tema.espacio2
                    anchors.verticalCenter: parent.verticalCenter
                    text: fila.marca
                    textFormat: Text.PlainText
                    color: fila.marca === "PK" ? Tema.ambar : fila.marca === "FK" ? Tema.cian : Tema.gris
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamLetraIcono
                    font.bold: fila.marca === "PK" || fila.marca === "FK"
                }

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: nodo.menuColumna(fila.modelData.nombre)
                }
            }
        }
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
