pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// Any block of the canvas, drawn from the node record the model publishes.
// Gestures go to the canvas screen by signals; the block only talks to the
// model to set parameters and to ask whether the cable being drawn fits.
// It moves only from the handle on its top edge, so that moving a block and
// moving the view are never confused.
Item {
    id: bloque

    required property var nodo
    required property var resultado
    property bool seleccionado: false
    property var lienzo: Sesion.lienzo
    property Component extra: null
    property var arrastre: null

    readonly property real ancho: bloque.nodo.esTv ? 280 : 210
    readonly property var parametros: bloque.nodo.parametros ? bloque.nodo.parametros : []
    readonly property var entradas: bloque.nodo.entradas ? bloque.nodo.entradas : []
    readonly property var salidas: bloque.nodo.salidas ? bloque.nodo.salidas : []
    readonly property real yPines: 30 + 32 * bloque.parametros.length + 4
    readonly property int filasPines: Math.max(bloque.entradas.length, bloque.salidas.length)
    readonly property string error: bloque.resultado && bloque.resultado.error ? bloque.resultado.error : ""
    readonly property bool enAgarradera: sobreAgarradera.hovered || arrastreAgarradera.active
    readonly property real altoCuerpo: cuerpo.height

    readonly property string textoPie: {
        if (bloque.error !== "")
            return bloque.error;
        if (!bloque.resultado)
            return "";
        if (bloque.resultado.sinValor)
            return "Sin valor";
        if (bloque.nodo.esTv) {
            const tarjetas = bloque.resultado.tarjetas ? bloque.resultado.tarjetas : [];
            return tarjetas.length === 0 ? "Sin tarjetas todavía" : tarjetas.join("\n");
        }
        return bloque.resultado.texto ? "= " + bloque.resultado.texto : "";
    }

    signal elegido(bool agregar)
    signal movido(real x, real y)
    signal empezarCable(string salida, real px, real py)
    signal moverCable(real px, real py)
    signal soltarCable(real px, real py)
    signal quitarCable(string entrada)

    width: bloque.ancho
    height: cuerpo.height

    // Not a control, so it says what it is; with the keyboard it is reached
    // with Tab and chosen with Space, Return or Enter, like a click on its
    // title (Supr then deletes it through the canvas).
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Bloque " + bloque.nodo.titulo
    Accessible.description: bloque.seleccionado ? "Elegido" : ""
    Accessible.onPressAction: bloque.elegido(false)
    Keys.onSpacePressed: bloque.elegido(false)
    Keys.onReturnPressed: bloque.elegido(false)
    Keys.onEnterPressed: bloque.elegido(false)

    Rectangle {
        id: cuerpo
        objectName: "cuerpo_" + bloque.nodo.id
        width: bloque.ancho
        height: bloque.yPines + 24 * bloque.filasPines + pie.height + 12
        radius: Tema.radio
        color: Tema.panel
        border.width: bloque.nodo.esTv || bloque.seleccionado || bloque.enAgarradera ? Tema.bordeFuerte : Tema.borde
        border.color: bloque.enAgarradera ? Tema.cian
                    : bloque.error !== "" ? Tema.ambar
                    : bloque.nodo.esTv ? Tema.acento
                    : bloque.seleccionado ? Tema.cian
                    : Tema.gris
    }

    Rectangle {
        id: titulo
        objectName: "titulo_" + bloque.nodo.id
        width: bloque.ancho
        height: 28
        radius: Tema.radio
        color: bloque.nodo.esTv ? Tema.acentoFondo : Tema.panel2

        Rectangle {
            objectName: "franja_" + bloque.nodo.id
            width: 5
            height: parent.height
            radius: Tema.radio
            color: Tema.colorCategoria(bloque.nodo.categoria)
        }

        Text {
            anchors.fill: parent
            anchors.leftMargin: Tema.espacio3
            verticalAlignment: Text.AlignVCenter
            text: bloque.nodo.titulo
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Tema.letra
            font.bold: true
            font.pixelSize: bloque.nodo.esTv ? Tema.tamSeccion : Tema.tamAtajo
            color: bloque.error !== "" ? Tema.ambar : Tema.textoFuerte
        }

        TapHandler {
            acceptedButtons: Qt.LeftButton
            acceptedModifiers: Qt.NoModifier
            onTapped: bloque.elegido(false)
        }
        TapHandler {
            acceptedButtons: Qt.LeftButton
            acceptedModifiers: Qt.ShiftModifier
            onTapped: bloque.elegido(true)
        }
    }

    Item {
        id: agarradera
        objectName: "agarradera_" + bloque.nodo.id
        x: (bloque.ancho - width) / 2
        y: -4
        width: 44
        height: 12
        z: 1

        Rectangle {
            anchors.centerIn: parent
            width: 30
            height: 6
            radius: Tema.radioChico
            color: bloque.enAgarradera ? Tema.cian : Tema.gris
        }

        HoverHandler {
            id: sobreAgarradera
            cursorShape: Qt.SizeAllCursor
        }
        // The block follows in its parent's coordinates, so it keeps up with
        // the pointer at any zoom of the canvas layer.
        DragHandler {
            id: arrastreAgarradera
            target: bloque
            acceptedButtons: Qt.LeftButton
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            cursorShape: Qt.SizeAllCursor
            onActiveChanged: {
                bloque.elegido(false);
                if (!active)
                    bloque.movido(bloque.x, bloque.y);
            }
        }
    }

    Column {
        x: 10
        y: 30
        width: bloque.ancho - 20

        Repeater {
            model: bloque.parametros

            ControlParam {
                required property var modelData
                width: bloque.ancho - 20
                height: 32
                nodoId: bloque.nodo.id
                parametro: modelData
                valor: bloque.nodo.params ? bloque.nodo.params[modelData.id] : undefined
                lienzo: bloque.lienzo
            }
        }
    }

    Repeater {
        model: bloque.entradas

        Item {
            id: filaEntrada

            required property var modelData
            required property int index
            // Asked only while a cable is drawn: the inputs it cannot go into fade.
            readonly property bool admite: !bloque.arrastre || !bloque.lienzo
                                           || bloque.lienzo.puedeConectar(bloque.arrastre.desde, bloque.arrastre.salida,
                                                                          bloque.nodo.id, modelData.id)

            objectName: "filaEntrada_" + bloque.nodo.id + "_" + modelData.id
            x: 0
            y: bloque.yPines + 24 * index
            width: bloque.ancho / 2
            height: 24
            opacity: admite ? 1 : 0.3

            Rectangle {
                objectName: "entrada_" + bloque.nodo.id + "_" + filaEntrada.modelData.id
                x: 0
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                radius: 6
                color: Tema.cian
                border.width: Tema.borde
                border.color: Tema.fondo
            }
            Text {
                x: 18
                width: parent.width - 18
                anchors.verticalCenter: parent.verticalCenter
                text: filaEntrada.modelData.nombre
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamLetraIcono
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: bloque.quitarCable(filaEntrada.modelData.id)
            }
        }
    }

    Repeater {
        model: bloque.salidas

        Item {
            id: filaSalida

            required property var modelData
            required property int index

            x: bloque.ancho / 2
            y: bloque.yPines + 24 * index
            width: bloque.ancho / 2
            height: 24

            Text {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.rightMargin: Tema.espacio4
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: filaSalida.modelData.nombre
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamLetraIcono
            }
            Rectangle {
                id: circuloSalida
                objectName: "salida_" + bloque.nodo.id + "_" + filaSalida.modelData.id
                x: parent.width - 12
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                radius: 6
                color: Tema.cian
                border.width: Tema.borde
                border.color: Tema.fondo

                DragHandler {
                    id: arrastreCable
                    target: null
                    acceptedButtons: Qt.LeftButton
                    grabPermissions: PointerHandler.CanTakeOverFromAnything
                    cursorShape: Qt.CrossCursor

                    function posicion(): point {
                        return bloque.parent ? bloque.parent.mapFromItem(null, centroid.scenePosition)
                                             : centroid.scenePosition;
                    }

                    onActiveChanged: {
                        const p = posicion();
                        if (active)
                            bloque.empezarCable(filaSalida.modelData.id, p.x, p.y);
                        else
                            bloque.soltarCable(p.x, p.y);
                    }
                    onCentroidChanged: {
                        if (active) {
                            const p = posicion();
                            bloque.moverCable(p.x, p.y);
                        }
                    }
                }
            }
        }
    }

    Text {
        id: pie
        objectName: "pie_" + bloque.nodo.id
        x: 10
        y: bloque.yPines + 24 * bloque.filasPines + 4
        width: bloque.ancho - 20
        text: bloque.textoPie
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: bloque.error !== "" ? Tema.ambar : bloque.nodo.esTv ? Tema.texto : Tema.verde
        font.family: Tema.letra
        font.pixelSize: bloque.nodo.esTv ? Tema.tamAtajo : Tema.tamLetraIcono
    }

    Loader {
        objectName: "extra_" + bloque.nodo.id
        y: cuerpo.height + 6
        active: bloque.extra !== null
        sourceComponent: bloque.extra
        onLoaded: item.idNodo = Qt.binding(() => bloque.nodo.id)
    }

    Rectangle {
        objectName: "aroFoco_" + bloque.nodo.id
        anchors.fill: cuerpo
        anchors.margins: -Tema.aroFoco
        visible: bloque.activeFocus
        radius: Tema.radio + Tema.aroFoco
        color: "transparent"
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }
}
