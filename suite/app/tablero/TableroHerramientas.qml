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
    readonly property string aviso: raiz.tablero ? raiz.tablero.avisoBase : ""
    readonly property bool viejos: raiz.tablero !== null && raiz.tablero.datosViejos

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
        id: estadoBase
        objectName: "estadoBaseTablero"
        anchors.left: raiz.conCarpeta ? volver.right : parent.left
        anchors.leftMargin: raiz.conCarpeta ? Tema.espacio3 : 0
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, (raiz.conCarpeta ? maximizar.x - Tema.espacio3 : raiz.width) - x)
        visible: raiz.origen !== null
        // A read that failed says why, as every section says it; one that is
        // late says how old what the cards show is.
        text: !raiz.origen ? ""
            : raiz.origen.baseConectada && raiz.viejos ? "Esperando la lectura · datos de las " + raiz.tablero.horaDatos
            : raiz.origen.baseConectada ? "Base conectada"
            : !Sesion.empresaConfigurada ? "Conéctate a la empresa en Ajustes"
            : raiz.aviso !== "" ? raiz.aviso
            : "Sin conexión a la base"
        textFormat: Text.PlainText
        // A failed read's reason is long: it takes the bar's second line
        // before it is cut (whole in the tool tip, and in the panel).
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: raiz.origen && raiz.origen.baseConectada ? (raiz.viejos ? Tema.ambar : Tema.verde) : Tema.rojo
        font.family: Tema.letra
        font.pixelSize: Tema.tamSeccion

        HoverHandler {
            id: sobreEstado
        }
        AyudaHerramienta {
            objectName: "estadoBaseTableroEntero"
            encima: sobreEstado.hovered
            hace: estadoBase.truncated
            text: estadoBase.text
        }
    }
    BotonHerramienta {
        id: maximizar
        objectName: "maximizarTablero"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: raiz.conCarpeta
        text: "Maximizar"
        onClicked: raiz.maximizar()
    }
}
