import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The place of a section whose screens are not there yet: its name, faint,
// in the middle of the area.
Item {
    id: pendiente
    objectName: "seccionPendiente"

    property string nombre: ""

    Text {
        anchors.centerIn: parent
        width: parent.width - 64
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: pendiente.nombre
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTitulo3
    }
}
