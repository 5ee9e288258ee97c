pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Ulmavera.Comun

// One block of the palette: a click (or a key) adds it near the middle of the
// view; a drag carries it to where it is released over the canvas.
Button {
    id: boton

    required property var bloque
    required property EstadoLienzo estado
    required property var lienzo

    objectName: "bloque_" + bloque.id
    // The style's own side padding is wider than a palette chip's: the name
    // gets a box as wide as itself, with a narrow margin on each side.
    leftPadding: Tema.espacio2
    rightPadding: Tema.espacio2
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: Tema.altoBoton
    padding: 0
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: "Agregar " + bloque.nombre

    // Successive blocks step down and right so they do not cover each other,
    // and start again at the sixth.
    function agregar(): void {
        if (!boton.lienzo)
            return;
        const n = boton.lienzo.nodos ? boton.lienzo.nodos.length : 0;
        const paso = (n % 5) * 24;
        const id = boton.lienzo.agregarNodo(boton.bloque.id, boton.estado.centroX - 100 + paso,
                                            boton.estado.centroY - 60 + paso);
        boton.estado.elegir(id ? id : "");
    }

    onClicked: boton.agregar()
    Keys.onReturnPressed: event => {
        event.accepted = true;
        boton.agregar();
    }
    Keys.onEnterPressed: event => {
        event.accepted = true;
        boton.agregar();
    }

    contentItem: Text {
        text: boton.bloque.nombre
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Tema.texto
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }

    background: Rectangle {
        radius: Tema.radio
        color: Tema.panel2
        border.width: Tema.borde
        border.color: Tema.colorCategoria(boton.bloque.categoria)

        Rectangle {
            objectName: "aroFoco"
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: boton.visualFocus
            radius: Tema.radio + Tema.aroFoco
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
    }

    DragHandler {
        id: arrastre
        target: null
        acceptedButtons: Qt.LeftButton
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        cursorShape: Qt.ClosedHandCursor
        onActiveChanged: {
            if (active) {
                boton.estado.tipoArrastrado = boton.bloque.id;
                boton.estado.escenaX = centroid.scenePosition.x;
                boton.estado.escenaY = centroid.scenePosition.y;
            } else {
                const tipo = boton.estado.tipoArrastrado;
                boton.estado.soltarBloque(tipo, boton.estado.escenaX, boton.estado.escenaY);
                boton.estado.tipoArrastrado = "";
            }
        }
        onCentroidChanged: {
            if (active) {
                boton.estado.escenaX = centroid.scenePosition.x;
                boton.estado.escenaY = centroid.scenePosition.y;
            }
        }
    }
}
