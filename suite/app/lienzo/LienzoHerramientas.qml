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
    // it, the status on one line, whichever form shows: the holder decides
    // from these.
    readonly property real ahorro: deshacer.implicitWidth + borrar.implicitWidth + encuadrar.implicitWidth
                                   + acomodar.implicitWidth + 3 * fila.spacing - mas.implicitWidth
    readonly property real anchoCompleto: guardar.implicitWidth + deshacer.implicitWidth + borrar.implicitWidth
                                          + encuadrar.implicitWidth + acomodar.implicitWidth + aplicar.implicitWidth
                                          + barra.anchoEstado + 6 * fila.spacing
    // The least the bar in its present form needs: the status on two lines.
    readonly property real anchoMinimo: fila.implicitWidth - barra.anchoEstado + barra.anchoEstadoMinimo

    // The status is the only place where the outcome of applying a plan
    // shows: it has room of its own, its whole width on one line, or at
    // least enough for its words on the three lines the bar's height holds
    // (a long reason from the server, past `anchoEstadoTope`, is cut on its
    // last line and read whole on hover).
    readonly property string textoEstado: String(!barra.lienzo ? ""
                                                 : barra.lienzo.mensaje !== "" ? barra.lienzo.mensaje
                                                 : barra.lienzo.aplicadaEn).replace(/\s+/g, " ").trim()
    readonly property int anchoEstadoTope: 360
    readonly property real anchoEstado: barra.textoEstado === "" ? 0
                                        : Math.ceil(metricaEstado.advanceWidth(barra.textoEstado)) + 1
    readonly property int lineasEstado: 3
    readonly property real anchoEstadoMinimo: {
        if (barra.textoEstado === "")
            return 0;
        const anchos = barra.textoEstado.split(" ").map(p => metricaEstado.advanceWidth(p));
        const blanco = metricaEstado.advanceWidth(" ");
        // The lines that wrapping at words makes in `ancho`, as the text does.
        const lineas = ancho => {
            let n = 1;
            let linea = 0;
            for (const a of anchos) {
                if (linea > 0 && linea + blanco + a > ancho) {
                    ++n;
                    linea = a;
                } else {
                    linea += (linea > 0 ? blanco : 0) + a;
                }
            }
            return n;
        };
        let menos = Math.ceil(Math.max(...anchos));
        let mas = barra.anchoEstado;
        while (mas - menos > 1) {
            const medio = Math.floor((menos + mas) / 2);
            if (lineas(medio) <= barra.lineasEstado)
                mas = medio;
            else
                menos = medio;
        }
        // Room for rounding, as the text lays its lines out on its own.
        return Math.min(barra.anchoEstado, Math.min(mas + 2, barra.anchoEstadoTope));
    }

    function borrarSeleccion(): void {
        if (barra.lienzo)
            barra.lienzo.borrarVarios(barra.estado.seleccion);
        barra.estado.limpiar();
    }

    implicitWidth: fila.implicitWidth
    implicitHeight: fila.implicitHeight

    RowLayout {
        id: fila
        anchors.fill: parent
        spacing: Tema.espacio2

        BotonHerramienta {
            id: guardar
            objectName: "guardarLienzo"
            // The bar's main actions: they never go behind its arrow.
            property bool accionPrincipal: true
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
            visible: !barra.compacto
            text: "Borrar"
            tipo: "peligro"
            enabled: !!barra.estado && barra.estado.seleccion.length > 0
            onClicked: barra.borrarSeleccion()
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
            Accessible.name: "Más acciones: deshacer, borrar, encuadrar todo, acomodar"
            onClicked: menuMas.popup(mas, 0, mas.height)
        }
        Text {
            id: estado
            objectName: "estadoLienzo"
            property bool textoEsencial: true
            // Line breaks of a server's reason would take it out of its place.
            Layout.fillWidth: true
            Layout.preferredWidth: barra.anchoEstado
            Layout.minimumWidth: barra.anchoEstadoMinimo
            Layout.alignment: Qt.AlignVCenter
            text: barra.textoEstado
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WordWrap
            maximumLineCount: barra.lineasEstado
            elide: Text.ElideRight
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo

            FontMetrics {
                id: metricaEstado
                font: estado.font
            }
            HoverHandler {
                id: sobreEstado
            }
            AyudaHerramienta {
                objectName: "estadoLienzoEntero"
                encima: sobreEstado.hovered
                hace: estado.truncated
                text: estado.text
                font.pixelSize: Tema.tamAtajo
            }
        }
        BotonAplicar {
            id: aplicar
            property bool accionPrincipal: true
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
            objectName: "borrarMenuLienzo"
            text: "Borrar"
            enabled: borrar.enabled
            onTriggered: barra.borrarSeleccion()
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
