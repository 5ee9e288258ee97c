pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// One column's header cell in the sheet: the column's name and kind, the
// filter funnel and the edge that sets the width. The filter popup and the
// column menu belong to the screen: the cell only asks for them.
Rectangle {
    id: raiz

    required property int column
    // The column's record (name, kind…); empty when there is none.
    property var c: ({})
    property string textoTipo: ""
    property bool filtrado: false
    // The rows are sorted by this column, ascending.
    property bool ordenada: false
    // For the edge handle, which sets the width in the table view.
    property var tabla: null
    property var hoja: null
    property int anchoMinimo: 40

    readonly property bool conNombre: raiz.c.nombre !== undefined && raiz.c.nombre !== ""

    signal pedirFiltro()
    signal pedirMenu(real x, real y)

    objectName: "encabezado_" + raiz.column
    implicitHeight: 40
    color: Tema.panel2
    border.width: Tema.borde
    border.color: Tema.gris

    Column {
        anchors.left: parent.left
        anchors.leftMargin: Tema.espacio2
        anchors.right: marcaOrden.visible ? marcaOrden.left : embudo.visible ? embudo.left : parent.right
        anchors.rightMargin: Tema.espacio1
        anchors.verticalCenter: parent.verticalCenter

        Text {
            width: parent.width
            text: raiz.c.nombre ?? ""
            // Column names come from the base.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
            font.bold: true
        }
        Text {
            width: parent.width
            text: raiz.conNombre ? raiz.textoTipo : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamLetraIcono
        }
    }

    // A column that filters or sorts the rows stands out from the others by
    // a band along its lower edge, which leaves its texts on their usual
    // ground.
    Rectangle {
        objectName: "marcaColumna_" + raiz.column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 3
        visible: raiz.filtrado || raiz.ordenada
        color: Tema.acento
    }

    Text {
        id: marcaOrden
        objectName: "ordenColumna_" + raiz.column
        anchors.right: embudo.visible ? embudo.left : parent.right
        anchors.rightMargin: embudo.visible ? 0 : Tema.espacio2
        anchors.verticalCenter: parent.verticalCenter
        visible: raiz.ordenada && raiz.conNombre
        text: "▲"
        textFormat: Text.PlainText
        color: Tema.acento
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
        Accessible.name: "Ordenada de menor a mayor"
    }

    Item {
        id: embudo
        objectName: "embudo_" + raiz.column

        width: 28
        height: 28
        anchors.right: parent.right
        anchors.rightMargin: Tema.espacio2
        anchors.verticalCenter: parent.verticalCenter
        visible: raiz.conNombre && (raiz.c.tipoValor ?? raiz.c.tipo) !== "imagen"
        activeFocusOnTab: visible
        Accessible.role: Accessible.Button
        Accessible.name: "Filtrar " + (raiz.c.nombre ?? "")
        Accessible.onPressAction: raiz.pedirFiltro()
        Keys.onPressed: evento => {
            if (evento.key === Qt.Key_Return || evento.key === Qt.Key_Enter || evento.key === Qt.Key_Space) {
                raiz.pedirFiltro();
                evento.accepted = true;
            }
        }

        // An active filter: the funnel filled on a mark of its own.
        Rectangle {
            anchors.fill: parent
            visible: raiz.filtrado
            radius: Tema.radioChico
            color: Tema.acento
        }
        Shape {
            x: 7
            y: 7
            width: 14
            height: 14
            // Drawn without a graphics card, a shape ignores the header
            // view's clip: the funnel of a column scrolled out of view would
            // show beside the sheet. Drawn through a layer, it is an image,
            // which the clip cuts.
            layer.enabled: true
            layer.smooth: true
            layer.samples: 4
            ShapePath {
                strokeWidth: -1
                fillColor: raiz.filtrado ? Tema.sobreAcento : Tema.textoTenue
                PathPolyline {
                    path: [Qt.point(1, 2), Qt.point(13, 2), Qt.point(8.5, 7.5), Qt.point(8.5, 13),
                           Qt.point(5.5, 11), Qt.point(5.5, 7.5), Qt.point(1, 2)]
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            visible: embudo.activeFocus
            radius: Tema.radioChico
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
        TapHandler {
            onTapped: raiz.pedirFiltro()
        }
    }

    TapHandler {
        id: toqueDerecho
        acceptedButtons: Qt.RightButton
        onTapped: raiz.pedirMenu(toqueDerecho.point.position.x, toqueDerecho.point.position.y)
    }

    BordeColumna {
        tabla: raiz.tabla
        columna: raiz.column
        hoja: raiz.hoja
        anchoMinimo: raiz.anchoMinimo
    }
}
