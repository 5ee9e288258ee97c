pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The whole history of one Vista de tabla block. The list stands on a bare
// count and each row in view asks the model for its own data, so millions of
// pieces cost only the rows on screen.
Rectangle {
    id: historial
    objectName: "historialSimulacion"

    property var modelo: null
    property string idNodo: ""
    readonly property bool hayModelo: historial.modelo !== null && historial.modelo !== undefined
    readonly property int version: historial.hayModelo ? historial.modelo.version : 0
    readonly property int total: {
        void historial.version;
        return historial.hayModelo ? historial.modelo.historialTotalDe(historial.idNodo) : 0;
    }

    signal cerrar()

    // A whole time with its seconds: the list is for reading exact times.
    readonly property int anchoHora: Math.ceil(medidaHora.advanceWidth) + 2
    TextMetrics {
        id: medidaHora
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
        // Inter draws its zero as wide as its widest digit.
        text: "0000-00-00 00:00:00"
    }

    function abrir(id: string): void {
        historial.idNodo = id;
        historial.visible = true;
    }

    visible: false
    color: Tema.fondo
    border.width: Tema.bordeFuerte
    border.color: Tema.violeta

    // Nothing under the view is touched while it is open.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (rueda) => rueda.accepted = true
    }

    Text {
        objectName: "tituloHistorial"
        x: 16
        y: 12
        text: "Historial · " + historial.total + " piezas"
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        font.bold: true
    }
    Button {
        objectName: "cerrarHistorial"
        y: 8
        anchors.right: parent.right
        anchors.rightMargin: Tema.espacio3
        text: "Cerrar"
        onClicked: {
            historial.visible = false;
            historial.cerrar();
        }
    }
    Row {
        x: 16
        y: 44
        spacing: 8

        component Encabezado: Text {
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamLetraIcono
        }
        Encabezado { width: 60; text: "N.º" }
        Encabezado { width: historial.anchoHora; text: "Hora" }
        Encabezado { width: 100; text: "Estación" }
        Encabezado { width: 80; text: "Pieza" }
    }
    ListView {
        id: lista
        objectName: "listaHistorial"
        anchors.fill: parent
        anchors.leftMargin: Tema.espacio4
        anchors.rightMargin: Tema.espacio4
        anchors.topMargin: 64
        anchors.bottomMargin: Tema.espacio3
        clip: true
        model: historial.total
        ScrollBar.vertical: ScrollBar {}

        delegate: Row {
            id: renglon
            required property int index
            readonly property var dato: {
                void historial.version;
                return historial.hayModelo ? historial.modelo.filaDe(historial.idNodo, renglon.index) : ({});
            }
            height: 22
            spacing: 8

            component Celda: Text {
                height: 22
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            Celda {
                property bool textoEsencial: true
                width: 60
                text: renglon.dato.n !== undefined ? String(renglon.dato.n) : ""
            }
            Celda {
                property bool textoEsencial: true
                width: historial.anchoHora
                text: renglon.dato.hora ? Qt.formatDateTime(renglon.dato.hora, "yyyy-MM-dd HH:mm:ss") : ""
            }
            Celda { width: 100; text: renglon.dato.estacion !== undefined ? String(renglon.dato.estacion) : "" }
            Celda {
                width: 80
                text: renglon.dato.tipo !== undefined ? String(renglon.dato.tipo) : ""
                color: renglon.dato.tipo === "rechazo" ? Tema.rojo : Tema.texto
            }
        }
    }
}
