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
    // Set by the bar that holds this one when the room is short: the
    // secondary actions go into "Más ▾" and "Aplicar a producción" stays
    // on screen.
    property bool compacto: false
    // The width the compact form saves, and the whole bar's width without
    // it, whichever form shows: the holder decides from these.
    readonly property real ahorro: deshacer.implicitWidth + encuadrar.implicitWidth + acomodar.implicitWidth
                                   + 2 * fila.spacing - mas.implicitWidth
    readonly property real anchoCompleto: guardar.implicitWidth + deshacer.implicitWidth + borrar.implicitWidth
                                          + encuadrar.implicitWidth + acomodar.implicitWidth + aplicar.implicitWidth
                                          + 6 * fila.spacing

    implicitWidth: fila.implicitWidth
    implicitHeight: fila.implicitHeight

    RowLayout {
        id: fila
        anchors.fill: parent
        spacing: Tema.espacio2

        BotonHerramienta {
            id: guardar
            objectName: "guardarLienzo"
            text: "Guardar"
            enabled: !!barra.lienzo && barra.lienzo.hayCambios
            onClicked: barra.lienzo.guardar()
        }
        BotonHerramienta {
            id: deshacer
            objectName: "deshacerLienzo"
            visible: !barra.compacto
            text: "Deshacer"
            enabled: !!barra.lienzo
            onClicked: barra.lienzo.deshacer()
        }
        BotonHerramienta {
            id: borrar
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
            id: encuadrar
            objectName: "encuadrarLienzo"
            visible: !barra.compacto
            text: "Encuadrar todo"
            onClicked: barra.estado.encuadrarPedido()
        }
        BotonHerramienta {
            id: acomodar
            objectName: "acomodarLienzo"
            visible: !barra.compacto
            text: "Acomodar"
            enabled: !!barra.lienzo
            onClicked: confirmarAcomodo.open()
        }
        BotonHerramienta {
            id: mas
            objectName: "masLienzo"
            visible: barra.compacto
            text: "Más ▾"
            Accessible.name: "Más acciones: deshacer, encuadrar todo, acomodar"
            onClicked: menuMas.popup(mas, 0, mas.height)
        }
        Text {
            objectName: "estadoLienzo"
            // Asks for no room of the bar's: it takes what the buttons leave,
            // on up to two lines (a server's reason may carry line breaks).
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignVCenter
            text: String(!barra.lienzo ? "" : barra.lienzo.mensaje !== "" ? barra.lienzo.mensaje : barra.lienzo.aplicadaEn)
                  .replace(/\s+/g, " ")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        BotonAplicar {
            id: aplicar
            lienzo: barra.lienzo
        }
    }

    Menu {
        id: menuMas
        objectName: "menuMasLienzo"
        palette: Tema.paleta

        MenuItem {
            objectName: "deshacerMenuLienzo"
            text: "Deshacer"
            enabled: !!barra.lienzo
            onTriggered: barra.lienzo.deshacer()
        }
        MenuItem {
            objectName: "encuadrarMenuLienzo"
            text: "Encuadrar todo"
            onTriggered: barra.estado.encuadrarPedido()
        }
        MenuItem {
            objectName: "acomodarMenuLienzo"
            text: "Acomodar"
            enabled: !!barra.lienzo
            onTriggered: confirmarAcomodo.open()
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
