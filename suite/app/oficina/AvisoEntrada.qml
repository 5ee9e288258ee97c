import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The amber strip on top of the main window: the one thing to know on opening.
// A company notice first, then the credential store's, then the local base's.
Rectangle {
    id: franja
    objectName: "avisoEntrada"

    readonly property string aviso: Sesion.avisoEntrada !== "" ? Sesion.avisoEntrada
                                  : Sesion.avisoLlavero !== "" ? Sesion.avisoLlavero
                                  : Sesion.avisoCapas

    visible: Sesion.autenticado && aviso !== ""
    height: visible ? Math.max(28, Math.max(texto.implicitHeight, actualizar.visible ? actualizar.implicitHeight : 0) + 10)
                    : 0
    color: Tema.ambar

    Row {
        anchors.centerIn: parent
        spacing: Tema.espacio3

        Text {
            id: texto
            objectName: "avisoEntradaTexto"
            anchors.verticalCenter: parent.verticalCenter
            text: franja.aviso
            textFormat: Text.PlainText
            color: Tema.sobreColor
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.bold: true
        }
        Button {
            id: actualizar
            objectName: "actualizarBase"
            anchors.verticalCenter: parent.verticalCenter
            visible: Sesion.puedeActualizarBase === true
            text: "Actualizar la base"
            font.pixelSize: Tema.tamMinimo
            onClicked: Sesion.actualizarBase()
        }
    }
}
