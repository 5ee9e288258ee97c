import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The Lienzo's own question before its icon is left: Save, Discard, Cancel.
Dialog {
    id: dialogo
    objectName: "dialogoCambios"

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    palette: Tema.paleta
    title: "Hay cambios sin guardar"
    standardButtons: Dialog.Save | Dialog.Discard | Dialog.Cancel

    Text {
        text: "¿Guardar los cambios del Lienzo antes de salir?"
        color: Tema.texto
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
    }
}
