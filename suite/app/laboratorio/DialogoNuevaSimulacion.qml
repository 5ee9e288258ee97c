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
    padding: Tema.espacio4
    onClosed: raiz.destroy()

    background: Rectangle {
        color: Tema.panel
        radius: Tema.radioGrande
        border.width: Tema.bordeFuerte
        border.color: Tema.gris
    }
    header: Label {
        text: raiz.title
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
    // "Crear" does not accept the dialog: accepting would close it before
    // the model could refuse the name.
    footer: Item {
        implicitWidth: botones.implicitWidth + 2 * Tema.espacio4
        implicitHeight: botones.implicitHeight + Tema.espacio4

        Row {
            id: botones
            anchors.right: parent.right
            anchors.rightMargin: Tema.espacio4
            anchors.top: parent.top
            spacing: Tema.espacio2

            BotonHerramienta {
                objectName: "crearSimulacion"
                text: "Crear"
                tipo: "primario"
                onClicked: raiz.crear()
            }
            BotonHerramienta {
                objectName: "cancelarSimulacion"
                text: "Cancelar"
                onClicked: raiz.reject()
            }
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
