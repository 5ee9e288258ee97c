pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The tool bar of an open plan of Asignaciones. It reads no answer of the
// model's operations: their outcome shows in the model's message.
Item {
    id: barra

    required property EstadoLienzo estado
    // The plan's model, from whoever shows the bar; null while none is open.
    required property var lienzo

    implicitWidth: fila.implicitWidth
    implicitHeight: fila.implicitHeight

    RowLayout {
        id: fila
        anchors.fill: parent
        spacing: Tema.espacio2

        BotonHerramienta {
            objectName: "guardarLienzo"
            text: "Guardar"
            enabled: !!barra.lienzo && barra.lienzo.hayCambios
            onClicked: barra.lienzo.guardar()
        }
        BotonHerramienta {
            objectName: "deshacerLienzo"
            text: "Deshacer"
            enabled: !!barra.lienzo
            onClicked: barra.lienzo.deshacer()
        }
        BotonHerramienta {
            objectName: "borrarLienzo"
            text: "Borrar"
            tipo: "peligro"
            enabled: !!barra.estado && barra.estado.seleccion.length > 0
            onClicked: {
                if (barra.lienzo)
                    barra.lienzo.borrarVarios(barra.estado.seleccion);
                barra.estado.limpiar();
            }
        }
        BotonHerramienta {
            objectName: "encuadrarLienzo"
            text: "Encuadrar todo"
            onClicked: barra.estado.encuadrarPedido()
        }
        BotonHerramienta {
            objectName: "acomodarLienzo"
            text: "Acomodar"
            enabled: !!barra.lienzo
            onClicked: confirmarAcomodo.open()
        }
        Text {
            objectName: "estadoLienzo"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: !barra.lienzo ? "" : barra.lienzo.mensaje !== "" ? barra.lienzo.mensaje : barra.lienzo.aplicadaEn
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        BotonAplicar {
            lienzo: barra.lienzo
        }
    }

    DialogoUlmavera {
        id: confirmarAcomodo
        objectName: "confirmarAcomodo"

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 260 + leftPadding + rightPadding + 2 * Tema.aroFoco
        palette: Tema.paleta
        title: "Acomodar los bloques"

        onAccepted: {
            if (!barra.lienzo)
                return;
            barra.lienzo.acomodar();
            barra.estado.encuadrarPedido();
        }

        Column {
            spacing: Tema.espacio3

            Text {
                width: 260
                text: "Se pierde el acomodo que hiciste a mano. ¿Seguir?"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            Row {
                spacing: Tema.espacio2

                BotonHerramienta {
                    objectName: "acomodarSi"
                    tipo: "primario"
                    text: "Sí"
                    onClicked: confirmarAcomodo.accept()
                }
                BotonHerramienta {
                    objectName: "acomodarCancelar"
                    text: "Cancelar"
                    onClicked: confirmarAcomodo.reject()
                }
            }
        }
    }
}
