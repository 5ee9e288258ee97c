pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ulmavera.Comun

// The strip of notices at the right edge of the frame: a narrow column with a
// pin while released, a panel listing every notice while pinned.
Rectangle {
    id: raiz

    property bool fijada: false
    property var avisos: []
    property bool conBorde: false

    readonly property bool hayAvisos: !!raiz.avisos && raiz.avisos.length > 0

    implicitWidth: fijada ? Tema.anchoAlertas : Tema.anchoTira
    color: Tema.panel

    Rectangle {
        width: 2
        height: raiz.height
        visible: raiz.conBorde
        color: Tema.bordeSuave
    }

    ToolButton {
        id: pin
        objectName: "pin"

        readonly property string nombre: raiz.fijada ? "Soltar las alertas" : "Fijar las alertas"

        width: Tema.altoBoton
        height: Tema.altoBoton
        anchors.top: parent.top
        anchors.topMargin: Tema.rejilla * 2
        anchors.right: parent.right
        anchors.rightMargin: (Tema.anchoTira - width) / 2
        text: raiz.fijada ? "▶" : "◀"
        font.pixelSize: Tema.tamMinimo
        palette.buttonText: Tema.texto
        // A click must not leave a ring behind: only Tab brings focus here.
        focusPolicy: Qt.TabFocus
        Accessible.name: nombre
        onClicked: raiz.fijada = !raiz.fijada

        AyudaHerramienta {
            objectName: "ayudaPin"
            herramienta: pin
            parent: pin
            delay: Tema.retardoNombreMs
            text: pin.nombre
            encima: pin.hovered || pin.visualFocus
        }

        Rectangle {
            objectName: "aroFoco"
            anchors.fill: parent
            visible: pin.visualFocus
            radius: Tema.radio
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
    }

    Item {
        id: marcaAvisos
        objectName: "marcaAvisos"
        width: Tema.altoBoton
        height: Tema.altoBoton
        anchors.horizontalCenter: pin.horizontalCenter
        anchors.top: pin.bottom
        anchors.topMargin: Tema.rejilla * 2
        visible: !raiz.fijada && raiz.hayAvisos
        Accessible.role: Accessible.StaticText
        Accessible.name: "Hay avisos"

        Text {
            anchors.centerIn: parent
            text: "!"
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
            font.bold: true
        }
        HoverHandler {
            id: sobreMarca
        }
        AyudaHerramienta {
            objectName: "ayudaAvisos"
            herramienta: marcaAvisos
            parent: marcaAvisos
            delay: Tema.retardoNombreMs
            text: "Hay avisos"
            encima: sobreMarca.hovered
        }
    }

    Text {
        objectName: "chico_tituloAlertas"
        x: Tema.rejilla * 4
        anchors.verticalCenter: pin.verticalCenter
        visible: raiz.fijada
        text: "ALERTAS"
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamSeccion
        font.weight: Font.DemiBold
        font.letterSpacing: 1.5
    }

    Flickable {
        id: desplazaLista
        objectName: "desplazaAlertas"
        anchors.top: pin.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Tema.rejilla * 4
        visible: raiz.fijada
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: lista.height
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        Column {
            id: lista
            width: desplazaLista.width
            spacing: Tema.rejilla * 2

            Text {
                visible: !raiz.hayAvisos
                text: "Sin alertas por ahora"
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            Repeater {
                model: raiz.avisos
                delegate: Alerta {
                    required property var modelData
                    width: lista.width
                    tipo: "aviso"
                    titulo: String(modelData)
                }
            }
        }
    }
}
