pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A production request still waiting for its operator. With the captain's
// actions on the whole card is a button that asks for the assignment; it knows
// nothing of the dialog that answers.
Rectangle {
    id: raiz

    // Request ids are 64-bit in the base: a JavaScript number keeps them whole
    // up to 2^53, where an int would cut them at 2^31.
    property double solicitudId: 0
    property string lineName: "Línea ?"
    property string orderName: ""
    property string partName: ""
    property int partGoal: 0
    property string shift: ""
    property bool conCapitan: false

    // Read from across the floor: shown whole or not at all.
    readonly property bool verseEntera: true

    signal pedirAsignar(double solicitudId)

    function pedir(): void {
        if (raiz.conCapitan)
            raiz.pedirAsignar(raiz.solicitudId);
    }

    objectName: "tarjetaSolicitud_" + raiz.solicitudId
    color: Tema.tarjeta
    border.width: Tema.bordeFuerte
    border.color: Tema.cian
    radius: Tema.radioGrande
    clip: true
    activeFocusOnTab: raiz.conCapitan

    Accessible.role: Accessible.Button
    Accessible.name: "Asignar la solicitud de " + raiz.lineName
    Accessible.onPressAction: raiz.pedir()

    Keys.onReturnPressed: raiz.pedir()
    Keys.onEnterPressed: raiz.pedir()
    Keys.onSpacePressed: raiz.pedir()

    Rectangle {
        id: cabecera
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 32
        radius: Tema.radioGrande
        color: Tema.cianFondo

        Text {
            objectName: "tituloSolicitud"
            anchors.left: parent.left
            anchors.leftMargin: Tema.espacio2
            anchors.right: turno.left
            anchors.rightMargin: Tema.espacio2
            anchors.verticalCenter: parent.verticalCenter
            text: "Solicitud ⋅ " + raiz.lineName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.cian
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
            font.bold: true
        }
        Text {
            id: turno
            objectName: "turnoSolicitud"
            anchors.right: parent.right
            anchors.rightMargin: Tema.espacio2
            anchors.verticalCenter: parent.verticalCenter
            text: raiz.shift !== "" ? "Turno " + raiz.shift : ""
            textFormat: Text.PlainText
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
            font.bold: true
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: cabecera.bottom
        anchors.margins: Tema.espacio3
        spacing: Tema.espacio2

        Text {
            objectName: "piezaSolicitud"
            width: parent.width
            text: raiz.partName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamTitulo2
            font.bold: true
        }
        Text {
            objectName: "cantidadSolicitud"
            width: parent.width
            text: raiz.partGoal + " piezas ⋅ " + raiz.orderName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
        Rectangle {
            objectName: "sinAsignar"
            width: etiquetaPildora.implicitWidth + 20
            height: 28
            radius: Tema.radioPildora
            color: Tema.ambar

            Text {
                id: etiquetaPildora
                anchors.centerIn: parent
                text: "Sin asignar"
                color: Tema.sobreColor
                font.family: Tema.letra
                font.bold: true
            }
        }
    }

    MouseArea {
        objectName: "zonaSolicitud"
        anchors.fill: parent
        enabled: raiz.conCapitan
        cursorShape: raiz.conCapitan ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: raiz.pedir()
    }

    Rectangle {
        objectName: "aroSolicitud"
        anchors.fill: parent
        visible: raiz.activeFocus
        color: "transparent"
        radius: Tema.radioGrande
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }
}
