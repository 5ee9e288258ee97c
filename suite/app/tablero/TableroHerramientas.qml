import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The board's part of the office tool bar: back to the folders, whether the
// open folder reaches the base, and the way to the full-screen board, which
// the office frame shows when asked.
Item {
    id: raiz
    objectName: "tableroHerramientas"

    required property TableroModel tablero
    readonly property bool conCarpeta: Sesion.carpetaTablero !== ""
    // The open folder's model, whichever kind it is.
    readonly property var origen: raiz.tablero ? raiz.tablero : Sesion.otra ? Sesion.otra : null

    signal maximizar

    implicitWidth: 400
    implicitHeight: Tema.altoBoton

    BotonHerramienta {
        id: volver
        objectName: "volverACarpetas"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: raiz.conCarpeta
        text: "← Carpetas"
        onClicked: Sesion.cerrarCarpetaTablero()
    }
    Text {
        objectName: "estadoBaseTablero"
        anchors.left: raiz.conCarpeta ? volver.right : parent.left
        anchors.leftMargin: raiz.conCarpeta ? Tema.espacio3 : 0
        anchors.verticalCenter: parent.verticalCenter
        visible: raiz.origen !== null
        text: !raiz.origen ? ""
            : raiz.origen.baseConectada ? "Base conectada"
            : Sesion.empresaConfigurada ? "Sin conexión a la base"
            : "Conéctate a la empresa en Ajustes"
        color: raiz.origen && raiz.origen.baseConectada ? Tema.verde : Tema.rojo
        font.family: Tema.letra
        font.pixelSize: Tema.tamSeccion
    }
    BotonHerramienta {
        objectName: "maximizarTablero"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: raiz.conCarpeta
        text: "Maximizar"
        onClicked: raiz.maximizar()
    }
}
