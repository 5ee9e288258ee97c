pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The practice banner's short form for a tool bar short of room: the same
// amber pill, its word alone at the bar's small size. The reader and the
// pointer still get the whole words.
Rectangle {
    id: raiz

    implicitWidth: fila.implicitWidth + 2 * Tema.rejilla * 2
    implicitHeight: Math.round(texto.implicitHeight + Tema.rejilla * 2)
    radius: Tema.radioPildora
    color: Tema.ambarFondo
    border.width: Tema.borde
    border.color: Tema.ambar
    Accessible.role: Accessible.StaticText
    Accessible.name: "DATOS DE PRÁCTICA"

    Row {
        id: fila
        anchors.centerIn: parent
        spacing: Tema.rejilla * 1.5

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Tema.rejilla * 2
            height: width
            radius: width / 2
            color: Tema.ambar
        }
        Text {
            id: texto
            objectName: "letreroPracticaCortoTexto"
            text: "PRÁCTICA"
            textFormat: Text.PlainText
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
            font.bold: true
            font.letterSpacing: 1
        }
    }
    HoverHandler {
        id: sobreLetrero
    }
    AyudaHerramienta {
        objectName: "letreroPracticaCortoEntero"
        encima: sobreLetrero.hovered
        text: "DATOS DE PRÁCTICA"
    }
}
