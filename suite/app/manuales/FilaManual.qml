pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// One row of the manuals list: a machine's header or a manual's button. Both
// are always there and the row's kind shows one; the hidden one carries no
// name. The open manual is marked only by the model's `abiertoId`.
Item {
    id: fila

    required property var modelData
    property real abiertoId: 0

    signal abrir(var id)

    readonly property bool esMaquina: fila.modelData.tipo === "maquina"
    readonly property bool elegido: !fila.esMaquina && fila.abiertoId !== 0
                                    && Number(fila.modelData.id) === fila.abiertoId

    height: fila.esMaquina ? cabecera.implicitHeight + Tema.rejilla * 5 : boton.height

    Text {
        id: cabecera
        objectName: fila.esMaquina ? "maquina_" + cabecera.text : ""
        visible: fila.esMaquina
        x: Tema.rejilla * 5
        width: fila.width - Tema.rejilla * 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Tema.rejilla
        text: fila.esMaquina ? String(fila.modelData.texto) : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        font.weight: Font.DemiBold
    }

    AbstractButton {
        id: boton
        objectName: fila.esMaquina ? "" : "manual_" + fila.modelData.id
        visible: !fila.esMaquina
        width: fila.width
        height: Math.max(Tema.altoRenglon, boton.implicitContentHeight + Tema.rejilla * 4)
        leftPadding: Tema.rejilla * 8
        rightPadding: Tema.rejilla * 4
        topPadding: 0
        bottomPadding: 0
        hoverEnabled: true
        text: fila.esMaquina ? "" : String(fila.modelData.titulo)
        Accessible.name: boton.text
        onClicked: fila.abrir(fila.modelData.id)

        contentItem: Text {
            text: boton.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: fila.elegido ? Tema.textoFuerte : Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
            font.weight: fila.elegido ? Font.DemiBold : Font.Normal
        }

        background: Rectangle {
            color: fila.elegido ? Tema.acentoFondo : boton.hovered ? Tema.panel2 : "transparent"

            Rectangle {
                objectName: "barraElegido"
                visible: fila.elegido
                width: Tema.anchoBarraActiva
                height: parent.height
                color: Tema.acento
            }
            Rectangle {
                objectName: "aroFocoFila"
                anchors.fill: parent
                visible: boton.visualFocus
                color: "transparent"
                border.width: Tema.aroFoco
                border.color: Tema.cian
            }
        }
    }
}
