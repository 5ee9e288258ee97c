import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The line under the sheet while more rows are on their way; the screen
// decides when it shows, and it turns only while shown.
Item {
    id: raiz
    objectName: "cargandoHoja"

    height: raiz.visible ? 36 : 0

    BusyIndicator {
        id: indicador
        objectName: "cargandoMas"
        x: Tema.espacio2
        width: 28
        height: 28
        anchors.verticalCenter: parent.verticalCenter
        running: raiz.visible
        palette: Tema.paleta
    }
    Text {
        anchors.left: indicador.right
        anchors.leftMargin: Tema.espacio2
        anchors.verticalCenter: parent.verticalCenter
        text: "Cargando más renglones…"
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }
}
