import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Asks for the name of a new simulation; the model makes it.
Dialog {
    id: raiz
    objectName: "dialogoNuevaSimulacion"

    property var modelo: null

    function abrir(): void {
        campo.text = "";
        raiz.open();
        campo.forceActiveFocus();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    palette: Tema.paleta
    title: "Nueva simulación"
    standardButtons: Dialog.Ok | Dialog.Cancel
    onClosed: raiz.destroy()
    onAccepted: {
        if (raiz.modelo)
            raiz.modelo.nueva(campo.text);
    }

    CampoUlmavera {
        id: campo
        objectName: "nombreSimulacion"
        width: Tema.rejilla * 70
        placeholderText: "Nombre"
        onAccepted: raiz.accept()
    }
}
