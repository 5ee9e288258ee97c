import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// What a simulation says: its progress while it runs, otherwise the model's
// message. The tool bar shows it, or the content when the bar has no room.
Text {
    id: mensaje

    property var modelo: null
    readonly property bool hayModelo: mensaje.modelo !== null && mensaje.modelo !== undefined

    textFormat: Text.PlainText
    text: !mensaje.hayModelo ? ""
        : mensaje.modelo.corriendo === true ? Math.round(mensaje.modelo.progreso * 100) + " %"
        : mensaje.modelo.mensaje ? String(mensaje.modelo.mensaje) : ""
    color: Tema.violeta
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo
}
