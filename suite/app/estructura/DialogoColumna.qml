pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// "Agregar columna": one column of a chosen type for the table open in a
// sheet. The sheet model checks the name and speaks to the base; the dialog
// shows the sheet's error and closes only when the column was added.
Dialog {
    id: dialogo
    objectName: "dialogoColumna"

    property var hoja: null

    readonly property var tipos: [
        { valor: "texto", texto: "Texto" },
        { valor: "entero", texto: "Entero" },
        { valor: "flotante", texto: "Flotante" },
        { valor: "sino", texto: "Sí/no" },
        { valor: "fechahora", texto: "Fecha y hora" }
    ]
    // Whatever error the sheet holds now, an earlier one included.
    readonly property string aviso: dialogo.hoja && dialogo.hoja.mensajeEsError ? dialogo.hoja.mensaje : ""

    function agregar(): void {
        if (!dialogo.hoja)
            return;
        if (dialogo.hoja.agregarColumna(nombre.text, tipo.currentValue))
            dialogo.close();
    }

    width: 320
    modal: true
    palette: Tema.paleta
    title: "Agregar columna"
    standardButtons: Dialog.Cancel

    // The type stays as chosen last time; the name starts empty each time.
    onAboutToShow: nombre.text = ""
    onOpened: nombre.forceActiveFocus()

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Tema.espacio2

        CampoUlmavera {
            id: nombre
            objectName: "nombreColumnaNueva"
            Layout.fillWidth: true
            placeholderText: "Nombre (minúsculas, números y _)"
            onAccepted: dialogo.agregar()
        }
        ComboBox {
            id: tipo
            objectName: "tipoColumnaNueva"
            Layout.fillWidth: true
            model: dialogo.tipos
            textRole: "texto"
            valueRole: "valor"
        }
        Text {
            objectName: "avisoColumna"
            Layout.fillWidth: true
            visible: dialogo.aviso !== ""
            text: dialogo.aviso
            // The base's refusal may quote what someone typed.
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        BotonHerramienta {
            objectName: "agregarColumna"
            Layout.alignment: Qt.AlignRight
            tipo: "primario"
            text: "Agregar"
            onClicked: dialogo.agregar()
        }
    }
}
