import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One input of the chosen block: where its lines come from, and the button
// that removes them all.
Item {
    id: entrada

    // The panel that answers for the chosen block and its lines.
    required property var panel
    required property var modelData
    readonly property string pinId: ValoresTablero.texto(entrada.modelData ? entrada.modelData.id : undefined)
    readonly property bool conectada: entrada.panel.lineasHacia(entrada.pinId).length > 0

    height: Math.max(conexion.implicitHeight, quitar.visible ? quitar.height : 0)

    Text {
        id: conexion
        objectName: "conexionEntrada_" + entrada.pinId
        anchors.verticalCenter: parent.verticalCenter
        width: entrada.width - (quitar.visible ? quitar.width + 8 : 0)
        wrapMode: Text.WordWrap
        text: entrada.panel.textoConexiones(entrada.modelData)
        textFormat: Text.PlainText
        color: entrada.conectada ? Tema.texto : Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
    BotonHerramienta {
        id: quitar
        objectName: "botonQuitarLinea_" + entrada.pinId
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: entrada.conectada
        enabled: entrada.panel.puedeEditar
        text: "Quitar"
        Accessible.name: "Quitar las líneas de " + ValoresTablero.texto(entrada.modelData ? entrada.modelData.nombre : undefined)
        onClicked: {
            if (entrada.panel.puedeEditar)
                entrada.panel.modelo.desconectar(entrada.panel.nodoId, entrada.pinId);
        }
    }
}
