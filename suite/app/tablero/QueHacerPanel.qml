pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// What the people at the line should do now, as the board model words it.
// All-clear is said only when the base answers with fresh data: otherwise
// it would not be true. A read that failed says why, in the words every
// section uses, and what the cards show is said to be old; nothing to do is
// drawn from it.
Rectangle {
    id: raiz
    objectName: "queHacerPanel"

    property var acciones: []
    property bool baseConectada: true
    property bool sinDatos: false
    // Why the last read failed (from the base's classification); empty
    // while reads work.
    property string avisoBase: ""
    // When the rows the cards show were read, while they are old.
    property string horaDatos: ""
    // Room kept at the right of the title for what the grid puts there.
    property real reservaTitulo: 0
    readonly property real altoTitulo: titulo.height

    implicitHeight: columna.implicitHeight + 24
    color: Tema.tarjeta
    radius: Tema.radioGrande
    clip: true

    // Lines beyond the panel's height scroll inside it, with the bar in view
    // as the sign that more is said below.
    Flickable {
        id: desplazar
        objectName: "queHacerDesplazar"
        anchors.fill: parent
        contentWidth: width
        contentHeight: raiz.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        interactive: desplazar.contentHeight > desplazar.height + 1
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: desplazar.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: columna
            x: Tema.espacio3
            y: Tema.espacio3
            width: desplazar.width - 2 * Tema.espacio3
            spacing: Tema.espacio2

            Text {
                id: titulo
                objectName: "queHacerTitulo"
                width: Math.max(0, Math.min(implicitWidth, parent.width - raiz.reservaTitulo))
                text: "¿Qué hay que hacer ahora?"
                wrapMode: Text.WordWrap
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
                font.bold: true
            }
            Text {
                objectName: "queHacerSinConexion"
                width: parent.width
                visible: !raiz.baseConectada && raiz.avisoBase === ""
                text: "Sin datos: no hay conexión a la base"
                wrapMode: Text.WordWrap
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
            }
            Text {
                objectName: "queHacerAvisoBase"
                width: parent.width
                visible: !raiz.baseConectada && raiz.avisoBase !== ""
                text: raiz.avisoBase
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
            }
            Text {
                objectName: "queHacerDatosViejos"
                width: parent.width
                visible: raiz.horaDatos !== ""
                text: "Las tarjetas muestran lo leído a las " + raiz.horaDatos + "."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
            }
            Text {
                objectName: "queHacerSinDatos"
                width: parent.width
                visible: raiz.baseConectada && raiz.sinDatos
                text: "Sin datos"
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
            }
            Text {
                objectName: "queHacerEnOrden"
                width: parent.width
                visible: raiz.baseConectada && !raiz.sinDatos && raiz.horaDatos === "" && raiz.acciones.length === 0
                text: "Todo en orden"
                color: Tema.verde
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
            }
            Repeater {
                model: raiz.acciones

                Text {
                    required property string modelData
                    required property int index

                    objectName: "queHacerAccion_" + index
                    width: columna.width
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Tema.rojo
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTitulo3
                }
            }
        }
    }
}
