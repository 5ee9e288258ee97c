import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Asks for the name of a new simulation; the model makes it. A name the
// model refuses keeps the dialog open with the model's reason and the name
// as typed, so that it can be mended instead of typed again.
Dialog {
    id: raiz
    objectName: "dialogoNuevaSimulacion"

    property var modelo: null
    property string aviso: ""

    function abrir(): void {
        campo.text = "";
        raiz.aviso = "";
        raiz.open();
        campo.forceActiveFocus();
    }

    function crear(): void {
        if (!raiz.modelo)
            return;
        if (raiz.modelo.nueva(campo.text)) {
            raiz.close();
            return;
        }
        raiz.aviso = raiz.modelo.mensaje ? raiz.modelo.mensaje : "No se pudo crear la simulación";
        campo.forceActiveFocus();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    palette: Tema.paleta
    title: "Nueva simulación"
    onClosed: raiz.destroy()

    // "Crear" is not the accepting button: accepting would close the dialog
    // before the model could refuse the name.
    footer: DialogButtonBox {
        Button {
            objectName: "crearSimulacion"
            text: "Crear"
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: raiz.crear()
        }
        Button {
            objectName: "cancelarSimulacion"
            text: "Cancelar"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }

    Column {
        spacing: Tema.espacio2

        CampoUlmavera {
            id: campo
            objectName: "nombreSimulacion"
            width: Tema.rejilla * 70
            placeholderText: "Nombre"
            onAccepted: raiz.crear()
        }
        Text {
            objectName: "avisoNuevaSimulacion"
            width: campo.width
            visible: raiz.aviso !== ""
            text: raiz.aviso
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
    }
}
