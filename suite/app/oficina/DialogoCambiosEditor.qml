import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The question about unsaved dashboard changes. It only reports the answer;
// the frame holds the action and decides.
DialogoUlmavera {
    id: dialogo
    objectName: "dialogoCambiosEditor"

    property string error: ""

    signal cancelar()
    signal descartar()
    signal guardar()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420 + leftPadding + rightPadding + 2 * Tema.aroFoco
    aviso: true
    title: "Hay cambios sin guardar"
    closePolicy: Popup.NoAutoClose

    Column {
        spacing: 4 * Tema.rejilla

        Text {
            width: 420
            text: "¿Guardar los cambios de este dashboard antes de salir?"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }
        Text {
            objectName: "errorCambiosEditor"
            width: 420
            visible: dialogo.error !== ""
            text: "No se guardó: " + dialogo.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.rojo
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
        Item {
            width: 420
            height: botones.height

            Row {
                id: botones
                anchors.right: parent.right
                spacing: 2 * Tema.rejilla

                BotonHerramienta {
                    objectName: "botonCancelarCambiosEditor"
                    text: "Cancelar"
                    onClicked: dialogo.cancelar()
                }
                BotonHerramienta {
                    objectName: "botonDescartarCambiosEditor"
                    tipo: "peligro"
                    text: "Descartar"
                    onClicked: dialogo.descartar()
                }
                BotonHerramienta {
                    objectName: "botonGuardarCambiosEditor"
                    tipo: "primario"
                    text: "Guardar"
                    onClicked: dialogo.guardar()
                }
            }
        }
    }
}
