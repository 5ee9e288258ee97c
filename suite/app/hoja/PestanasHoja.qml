import QtQuick
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The row above the sheet: the way back to the diagram, the open table's
// tab, "Solo lectura", how many rows are loaded and the export button. The
// screen decides what shows; the row only draws it and says when "← Nodos"
// was pressed.
RowLayout {
    id: raiz

    // For the export button; may be null.
    property var hoja: null
    property string rotuloTabla: ""
    property bool soloLectura: false
    property bool conCuantos: false
    property string textoCuantos: ""

    signal volver()

    spacing: Tema.espacio2

    Rectangle {
        id: volver
        objectName: "volverNodos"
        Layout.preferredWidth: textoVolver.implicitWidth + 24
        Layout.preferredHeight: Tema.altoBoton
        radius: Tema.radio
        color: Tema.panel
        border.width: Tema.borde
        border.color: Tema.gris
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: "Nodos"
        Accessible.onPressAction: raiz.volver()
        Keys.onPressed: evento => {
            if (evento.key === Qt.Key_Return || evento.key === Qt.Key_Enter || evento.key === Qt.Key_Space) {
                raiz.volver();
                evento.accepted = true;
            }
        }

        Text {
            id: textoVolver
            anchors.centerIn: parent
            text: "← Nodos"
            textFormat: Text.PlainText
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
        Rectangle {
            anchors.fill: parent
            visible: volver.activeFocus
            radius: Tema.radio
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
        TapHandler {
            onTapped: raiz.volver()
        }
    }
    Rectangle {
        objectName: "pestanaTabla"
        Layout.preferredWidth: textoTabla.implicitWidth + 24
        Layout.preferredHeight: Tema.altoBoton
        radius: Tema.radio
        color: Tema.acentoFondo
        border.width: Tema.borde
        border.color: Tema.acento

        Text {
            id: textoTabla
            objectName: "nombreTablaHoja"
            anchors.centerIn: parent
            text: raiz.rotuloTabla
            textFormat: Text.PlainText
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.bold: true
        }
    }
    Text {
        objectName: "soloLecturaHoja"
        Layout.preferredHeight: Tema.altoBoton
        leftPadding: Tema.espacio2
        verticalAlignment: Text.AlignVCenter
        visible: raiz.soloLectura
        text: "Solo lectura"
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
    }
    Text {
        objectName: "cuantosHoja"
        Layout.preferredHeight: Tema.altoBoton
        verticalAlignment: Text.AlignVCenter
        visible: raiz.conCuantos
        text: raiz.textoCuantos
        textFormat: Text.PlainText
        color: Tema.ambar
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }
    BotonExportar {
        Layout.alignment: Qt.AlignVCenter
        hoja: raiz.hoja
    }
}
