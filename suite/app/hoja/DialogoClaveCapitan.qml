import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The password a line captain gives on the TV board, set from the sheet of
// scada.trabajador. The plant's function decides what it accepts; the dialog
// only makes sure both fields agree, and never keeps what was typed.
DialogoUlmavera {
    id: dialogoClave
    objectName: "dialogoClave"

    property var hoja: null
    property int fila: -1
    property string textoAviso: ""

    // Each opening starts empty, for the row it names.
    function abrir(f: int): void {
        dialogoClave.fila = f;
        dialogoClave.vaciar();
        dialogoClave.textoAviso = "";
        dialogoClave.open();
    }

    // What was typed never outlives the dialog: emptied on cancel and
    // once it has gone to the model.
    function vaciar(): void {
        clave1.text = "";
        clave2.text = "";
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    title: "Contraseña del capitán"
    standardButtons: Dialog.Ok | Dialog.Cancel
    footer: BotonesDialogo {
        objectName: "botonesClave"
    }

    onAccepted: {
        if (clave1.text !== clave2.text) {
            dialogoClave.textoAviso = "Las dos contraseñas no son iguales";
            // Opened again once this closing is over, with the texts as typed.
            Qt.callLater(dialogoClave.open);
            return;
        }
        const texto = clave1.text;
        dialogoClave.vaciar();
        dialogoClave.textoAviso = "";
        if (dialogoClave.hoja)
            dialogoClave.hoja.fijarClaveCapitan(dialogoClave.fila, texto);
    }
    onRejected: {
        dialogoClave.vaciar();
        dialogoClave.textoAviso = "";
    }

    // No width of its own: the dialog is as wide as its title, and the
    // fields, 280 at the least, take the body's width.
    ColumnLayout {
        width: parent.width
        spacing: Tema.espacio2

        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: 280
            text: "Se pedirá en la TV en cada cambio que haga. Mínimo 6 caracteres."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        TextField {
            id: clave1
            objectName: "claveCapitan1"
            Layout.fillWidth: true
            Layout.preferredWidth: 280
            echoMode: TextInput.Password
            placeholderText: "Contraseña"
        }
        TextField {
            id: clave2
            objectName: "claveCapitan2"
            Layout.fillWidth: true
            Layout.preferredWidth: 280
            echoMode: TextInput.Password
            placeholderText: "Otra vez"
        }
        Text {
            objectName: "avisoClave"
            Layout.fillWidth: true
            Layout.preferredWidth: 280
            visible: dialogoClave.textoAviso !== ""
            text: dialogoClave.textoAviso
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
    }
}
