pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The big number cards of a published folder, as its program gives them. It
// only shows: the cards refresh by themselves.
Item {
    id: raiz
    objectName: "tarjetasOtra"

    // Each {"titulo", "valor"}.
    property var tarjetas: Sesion.otra ? Sesion.otra.tarjetas : []

    readonly property int anchoTarjeta: 300
    readonly property int altoTarjeta: 200
    // The value shrinks to the card, but stays readable from the floor.
    readonly property int cifraMinima: 20

    Text {
        objectName: "tarjetasOtraVacia"
        anchors.centerIn: parent
        visible: raiz.tarjetas.length === 0
        text: "Esta carpeta no tiene tarjetas todavía"
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: Tema.espacio3
        contentHeight: flujo.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Flow {
            id: flujo
            width: parent.width
            spacing: Tema.espacio4

            Repeater {
                model: raiz.tarjetas

                Rectangle {
                    id: tarjeta
                    required property var modelData
                    required property int index

                    objectName: "tarjetaOtra_" + tarjeta.index
                    width: raiz.anchoTarjeta
                    height: raiz.altoTarjeta
                    radius: Tema.radioGrande
                    color: Tema.panel
                    border.color: Tema.gris

                    Column {
                        anchors.centerIn: parent
                        width: parent.width - 32
                        spacing: Tema.espacio2

                        Text {
                            objectName: "tituloTarjetaOtra"
                            width: parent.width
                            text: String(tarjeta.modelData.titulo)
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Tema.textoTenue
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamTexto
                        }
                        Text {
                            objectName: "valorTarjetaOtra"
                            width: parent.width
                            height: Tema.tamCifraTv * 1.25
                            text: String(tarjeta.modelData.valor)
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            maximumLineCount: 1
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: raiz.cifraMinima
                            color: Tema.textoFuerte
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamCifraTv
                            font.bold: true
                        }
                    }
                }
            }
        }
    }
}
