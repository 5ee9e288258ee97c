pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The Laboratorio's content: the simulation canvas, the practice-line panel
// with its toggle, and the Laboratorio's mark over both. Under the canvas, a
// line for the simulation's message while the tool bar has no room for it.
Item {
    id: raiz
    objectName: "laboratorioContenido"

    required property EstadoLienzo estado
    // The session's simulations; a test hands its own.
    property var modelo: Sesion.simulacion
    property var practica: null
    property bool lineaPracticaAbierta: false
    readonly property bool hayModelo: raiz.modelo !== null && raiz.modelo !== undefined

    signal alternarLineaPractica()

    // Not a Loader: in this Qt a Loader refuses to build a bound inline
    // component here, and the canvas would never show.
    Item {
        id: lienzo
        objectName: "cargaLienzoLaboratorio"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: franjaMensaje.visible ? franjaMensaje.top : parent.bottom
        anchors.right: panel.visible ? panel.left : parent.right
        visible: raiz.hayModelo

        LienzoContenido {
            id: contenido
            anchors.fill: parent
            estado: raiz.estado
            lienzo: raiz.modelo
            laboratorio: true
            onHistorialPedido: (idNodo) => historial.abrir(idNodo)
        }
        // Its top below the practice-line toggle, which lies above it and
        // would hide its "Cerrar".
        HistorialSimulacion {
            id: historial
            anchors.fill: parent
            anchors.margins: Tema.espacio5
            anchors.topMargin: alternador.y + alternador.height + Tema.espacio2
            modelo: raiz.modelo
        }
    }

    // Its own room, not a layer over the canvas: the history view and the
    // blocks stay whole above it, and a long reason wraps.
    Rectangle {
        id: franjaMensaje
        objectName: "franjaMensajeSimulacion"
        visible: raiz.estado.mensajeAparte && mensajeAparte.text !== ""
        anchors.left: parent.left
        anchors.right: lienzo.right
        anchors.bottom: parent.bottom
        height: mensajeAparte.implicitHeight + 2 * Tema.espacio2 + Tema.aroFoco
        color: Tema.panel

        Rectangle {
            width: parent.width
            height: Tema.borde
            color: Tema.bordeSuave
        }
        MensajeSimulacion {
            id: mensajeAparte
            objectName: "mensajeSimulacionAparte"
            property bool textoEsencial: true
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: Tema.espacio4
            anchors.rightMargin: Tema.espacio4
            anchors.topMargin: Tema.espacio2
            wrapMode: Text.Wrap
            modelo: raiz.modelo
        }
    }

    Rectangle {
        id: panel
        objectName: "panelLineaPractica"
        visible: raiz.lineaPracticaAbierta
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Tema.anchoOpciones
        color: Tema.panel

        Rectangle {
            width: 2
            height: parent.height
            color: Tema.bordeSuave
        }
        LineaPractica {
            anchors.fill: parent
            anchors.leftMargin: Tema.espacioMinimo
            anchors.topMargin: Tema.rejilla * 7
            control: raiz.practica
        }
    }

    BotonHerramienta {
        id: alternador
        objectName: "botonLineaPractica"
        z: 101
        anchors.top: parent.top
        anchors.topMargin: Tema.rejilla * 9
        anchors.right: panel.visible ? panel.left : parent.right
        anchors.rightMargin: Tema.rejilla * 3
        text: "Línea de práctica"
        estado: raiz.lineaPracticaAbierta ? "elegido" : "normal"
        enabled: raiz.practica !== null && raiz.practica !== undefined
        onClicked: raiz.alternarLineaPractica()
    }

    MarcoLaboratorio {
        anchors.fill: parent
        z: 100
    }
}
