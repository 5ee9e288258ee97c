pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import UlmaveraSuite
import Ulmavera.Comun

// The open dashboard's header line: the list toggle, the name, the base and
// the data time, and the practice banner at the right end. It also decides
// whether the page tabs fit on this line (`pestanasArriba`).
Item {
    id: raiz

    property var modelo: null
    property bool listaAbierta: true
    property string horaDato: ""
    property bool practica: false
    // The tabs' width, -1 when there are no tabs.
    property real anchoPestanas: -1

    signal alternarLista()

    readonly property real limiteDerecho: letrero.visible ? letrero.x - Tema.rejilla * 6 : raiz.width
    readonly property bool pestanasArriba: raiz.anchoPestanas >= 0
        && nombre.x + nombre.implicitWidth + Tema.rejilla * 5 + detalles.implicitWidth + Tema.rejilla * 8
           + raiz.anchoPestanas <= raiz.limiteDerecho
    readonly property real limiteTexto: raiz.pestanasArriba
        ? raiz.limiteDerecho - raiz.anchoPestanas - Tema.rejilla * 4 : raiz.limiteDerecho

    function texto(x): string {
        return x === null || x === undefined ? "" : String(x);
    }

    height: Math.max(Tema.altoBoton, nombre.height, letrero.visible ? letrero.height : 0)

    T.AbstractButton {
        id: alternar
        objectName: "alternarLista"
        width: Tema.altoBoton
        height: Tema.altoBoton
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: raiz.listaAbierta ? "Esconder la lista" : "Mostrar la lista"
        onClicked: raiz.alternarLista()

        background: Rectangle {
            color: alternar.down ? Tema.panel : alternar.hovered ? Tema.panel2 : "transparent"
            radius: Tema.radio
            border.width: 1
            border.color: alternar.hovered ? Tema.gris : Tema.bordeSuave

            Rectangle {
                anchors.fill: parent
                anchors.margins: -Tema.aroFoco
                visible: alternar.visualFocus
                color: "transparent"
                radius: Tema.radio + Tema.aroFoco
                border.width: Tema.aroFoco
                border.color: Tema.cian
            }
        }
        contentItem: Item {}

        // A window with its side column: filled while the list is open.
        Rectangle {
            id: ventana
            anchors.centerIn: parent
            width: Tema.rejilla * 6
            height: Tema.rejilla * 5
            radius: Tema.radioChico
            color: "transparent"
            border.width: Tema.bordeFuerte
            border.color: Tema.texto

            Rectangle {
                objectName: "columnaLista"
                x: 2
                y: 2
                width: Tema.rejilla * 2
                height: ventana.height - 4
                color: raiz.listaAbierta ? Tema.texto : "transparent"
                border.width: raiz.listaAbierta ? 0 : 1
                border.color: Tema.texto
            }
        }
    }

    Text {
        id: nombre
        objectName: "nombreDashboard"
        x: alternar.width + Tema.rejilla * 4
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(nombre.implicitWidth, 0.6 * (raiz.limiteTexto - nombre.x)))
        text: raiz.texto(raiz.modelo ? raiz.modelo.nombre : undefined)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTituloDialogo
        font.bold: true
    }

    Item {
        id: detalles
        objectName: "detallesDashboard"
        x: nombre.x + nombre.width + Tema.rejilla * 5
        anchors.baseline: nombre.baseline
        baselineOffset: baseDato.baselineOffset
        width: Math.max(0, raiz.limiteTexto - detalles.x)
        height: filaDetalles.height
        // From the natural widths: the base's name may give way, the line's
        // natural length does not.
        implicitWidth: baseDato.implicitWidth + (datoHora.visible
            ? punto.implicitWidth + datoHora.implicitWidth + 2 * filaDetalles.spacing : 0)
        clip: true

        Row {
            id: filaDetalles
            spacing: Tema.rejilla * 2

            Text {
                id: baseDato
                objectName: "nombreBase"
                // The base's name gives way first, so that the data time stays
                // whole on a narrow screen; only when even that does not fit
                // does the clip cut the line.
                width: Math.min(baseDato.implicitWidth, Math.max(
                    Tema.rejilla * 10, detalles.width - (datoHora.visible
                        ? punto.implicitWidth + datoHora.implicitWidth + 2 * filaDetalles.spacing : 0)))
                elide: Text.ElideRight
                text: raiz.texto(raiz.modelo ? raiz.modelo.nombreBase : undefined)
                textFormat: Text.PlainText
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Text {
                id: punto
                visible: raiz.horaDato !== ""
                text: "·"
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Row {
                id: datoHora
                visible: raiz.horaDato !== ""

                Text {
                    text: "Dato de las "
                    color: Tema.textoTenue
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTexto
                }
                // Qt 6.4 has no tabular figures: the time sits in a box as
                // wide as the widest clock time, so the line does not shift
                // every second.
                Item {
                    objectName: "cajaHora"
                    width: Math.max(Math.ceil(cifras.advanceWidth), hora.implicitWidth)
                    height: hora.implicitHeight

                    TextMetrics {
                        id: cifras
                        font: hora.font
                        text: "88:88:88"
                    }
                    Text {
                        id: hora
                        objectName: "horaDato"
                        text: raiz.horaDato
                        textFormat: Text.PlainText
                        color: Tema.textoTenue
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamTexto
                    }
                }
            }
        }
    }

    LetreroPractica {
        id: letrero
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: raiz.practica
    }
}
