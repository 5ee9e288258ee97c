import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The password a line captain gives on the TV board, set from the sheet of
// scada.trabajador. The plant's function decides what it accepts; the dialog
// only makes sure both fields agree, and never keeps what was typed.
Dialog {
    id: dialogoClave
    objectName: "dialogoClave"

    property var hoja: null
    property int fila: -1
    property string aviso: ""

    // Each opening starts empty, for the row it names.
    function abrir(f: int): void {
        dialogoClave.fila = f;
        dialogoClave.vaciar();
        dialogoClave.aviso = "";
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
    modal: true
    palette: Tema.paleta
    title: "Contraseña del capitán"
    standardButtons: Dialog.Ok | Dialog.Cancel
    padding: Tema.espacio4
    background: Rectangle {
        color: Tema.panel
        radius: Tema.radioGrande
        border.width: Tema.bordeFuerte
        border.color: Tema.gris
    }
    header: Label {
        text: dialogoClave.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTitulo3
        font.bold: true
        topPadding: Tema.espacio4
        leftPadding: Tema.espacio4
        rightPadding: Tema.espacio4
    }
    footer: DialogButtonBox {
        objectName: "botonesClave"
        alignment: Qt.AlignRight
        padding: Tema.espacio4
        topPadding: 0
        background: Item {}
        delegate: BotonHerramienta {}
    }

    onAccepted: {
        if (clave1.text !== clave2.text) {
            dialogoClave.aviso = "Las dos contraseñas no son iguales";
            // Opened again once this closing is over, with the texts as typed.
            Qt.callLater(dialogoClave.open);
            return;
        }
        const texto = clave1.text;
        dialogoClave.vaciar();
        dialogoClave.aviso = "";
        if (dialogoClave.hoja)
            dialogoClave.hoja.fijarClaveCapitan(dialogoClave.fila, texto);
    }
    onRejected: {
        dialogoClave.vaciar();
        dialogoClave.aviso = "";
    }

    Column {
        spacing: Tema.espacio2

        Text {
            width: 280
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
            width: 280
            echoMode: TextInput.Password
            placeholderText: "Contraseña"
        }
        TextField {
            id: clave2
            objectName: "claveCapitan2"
            width: 280
            echoMode: TextInput.Password
            placeholderText: "Otra vez"
        }
        Text {
            objectName: "avisoClave"
            width: 280
            visible: dialogoClave.aviso !== ""
            text: dialogoClave.aviso
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
    }
}
