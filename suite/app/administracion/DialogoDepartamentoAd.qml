pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// A new department. It closes only when the permissions model made it; a
// refusal keeps the name typed, and the model tells why in its message.
Dialog {
    id: raiz
    objectName: "dialogoDepartamento"

    property var permisos: null
    readonly property alias campo: nombre

    function abrir(): void {
        nombre.text = "";
        raiz.open();
        nombre.forceActiveFocus();
    }

    function crear(): void {
        if (raiz.permisos && raiz.permisos.crearDepartamento(nombre.text.trim()))
            raiz.close();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 340
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    palette: Tema.paleta
    padding: Tema.espacio4

    background: Rectangle {
        color: Tema.panel
        radius: Tema.radioGrande
        border.width: Tema.borde
        border.color: Tema.gris
    }

    // Declared apart and handed over by reference: an object with ids
    // given inline to the deferred content item would be made at once.
    contentItem: cuerpo
    readonly property Column cuerpoDialogo: Column {
        id: cuerpo
        spacing: Tema.espacio3

        Text {
            text: "Nuevo departamento"
            textFormat: Text.PlainText
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.bold: true
        }
        CampoUlmavera {
            id: nombre
            objectName: "campoDepartamento"
            width: parent.width
            placeholderText: "Nombre (por ejemplo, Calidad)"
            // Also with an empty name: the base says why it refuses.
            onAccepted: raiz.crear()
        }
        Row {
            anchors.right: parent.right
            spacing: Tema.espacio2

            BotonHerramienta {
                text: "Cancelar"
                onClicked: raiz.close()
            }
            BotonHerramienta {
                objectName: "aceptarDepartamento"
                tipo: "primario"
                text: "Crear"
                enabled: nombre.text.trim() !== ""
                onClicked: raiz.crear()
            }
        }
    }
}
