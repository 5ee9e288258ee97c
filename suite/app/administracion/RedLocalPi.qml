import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Opening the local base to the plant network, for the Pis. The switch only
// shows the session's state: a toggle asks first, and only the session's
// answer moves it.
Column {
    id: raiz

    required property var pestana

    spacing: Tema.espacio2

    Rectangle {
        width: parent.width
        height: 1
        color: Tema.gris
    }
    Switch {
        id: interruptor
        objectName: "interruptorPi"
        text: "Dejar que una Pi se conecte a esta PC"
        checked: Sesion.piPuedeConectarse
        contentItem: Text {
            leftPadding: interruptor.indicator.width + 8
            text: interruptor.text
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
        }
        onToggled: {
            const deseado = interruptor.checked;
            interruptor.checked = Qt.binding(() => Sesion.piPuedeConectarse);
            raiz.pestana.pedirRed(deseado);
        }
    }
    Text {
        objectName: "avisoRed"
        width: parent.width
        visible: text !== ""
        // The firewall command and the server's words.
        text: Sesion.avisoRed
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Tema.ambar
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }
}
