import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

ApplicationWindow {
    id: raiz
    objectName: "ventanaPrincipal"

    width: 1280
    height: 800
    minimumWidth: 960
    minimumHeight: 600
    visible: true
    title: "Ulmavera Suite"
    color: Tema.escenario
    palette: Tema.paleta

    Binding {
        target: Tema
        property: "nombre"
        value: Sesion.tema
    }

    Column {
        anchors.centerIn: parent
        spacing: Tema.espacio4

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/ulmavera/icono/128x128/apps/ulmavera.png"
            sourceSize.width: 128
            sourceSize.height: 128
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Ulmavera Suite"
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamTitulo2
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "avisoArranque"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Sesion.avisoEntrada !== "" ? Sesion.avisoEntrada : Sesion.avisoLlavero
            visible: text !== ""
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            textFormat: Text.PlainText
        }
        Repeater {
            model: Sesion.advertencias
            delegate: Text {
                required property string modelData
                anchors.horizontalCenter: parent.horizontalCenter
                text: modelData
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
                textFormat: Text.PlainText
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Versión " + Sesion.version
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
    }
}
