import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// "Agregar columna": one column of a chosen type for the table open in a
// sheet. The sheet model checks the name and speaks to the base; the dialog
// shows the sheet's error and closes only when the column was added.
DialogoUlmavera {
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
    readonly property string textoAviso: dialogo.hoja && dialogo.hoja.mensajeEsError ? dialogo.hoja.mensaje : ""

    function agregar(): void {
        if (!dialogo.hoja)
            return;
        if (dialogo.hoja.agregarColumna(nombre.text, tipo.currentValue))
            dialogo.close();
    }

    width: 320
    // The family's wider margin would cut the name field's hint at 320.
    margen: Tema.espacio4
    title: "Agregar columna"
    standardButtons: Dialog.Cancel
    footer: BotonesDialogo {
        objectName: "botonesColumna"
        margen: dialogo.margen
    }

    // The type stays as chosen last time; the name starts empty each time.
    onAboutToShow: nombre.text = ""
    onOpened: nombre.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: Tema.espacio2

        CampoUlmavera {
            id: nombre
            objectName: "nombreColumnaNueva"
            Layout.fillWidth: true
            // At the kit's size the hint would lose its end in 320 px.
            font.pixelSize: Tema.tamMinimo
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
            visible: dialogo.textoAviso !== ""
            text: dialogo.textoAviso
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
