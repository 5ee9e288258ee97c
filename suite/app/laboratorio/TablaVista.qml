pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The table under a "vistaTabla" block of a simulation: the last pieces (or
// hours) that passed the block in the last run, the newest last. A double
// click anywhere on it asks for the block's whole history.
Rectangle {
    id: tabla
    objectName: "tablaVista"

    // The canvas screen it lies on, when it lies on one: its model, and where
    // the request goes. Whoever places it hands it over.
    property var pantalla: null
    property var modelo: tabla.pantalla ? tabla.pantalla.lienzo : null
    property string idNodo: ""
    readonly property bool hayModelo: tabla.modelo !== null && tabla.modelo !== undefined
    readonly property var nodo: {
        if (!tabla.hayModelo || !tabla.modelo.nodos)
            return null;
        for (const n of tabla.modelo.nodos) {
            if (n.id === tabla.idNodo)
                return n;
        }
        return null;
    }
    readonly property int filas: {
        const p = tabla.nodo && tabla.nodo.params ? tabla.nodo.params.filas : undefined;
        const n = Number(p);
        return p !== undefined && p !== null && n !== 0 && isFinite(n) ? n : 5;
    }
    readonly property bool porHoras: tabla.hayModelo && tabla.modelo.intervalo === "horas"
    readonly property var datos: {
        // A model without histories (the plans' canvas) has no rows to give.
        if (!tabla.hayModelo || typeof tabla.modelo.filasDe !== "function")
            return [];
        // Read again when a run ends or the mode changes (the version), or
        // the count of rows does.
        void tabla.modelo.version;
        return tabla.modelo.filasDe(tabla.idNodo, tabla.filas) || [];
    }

    signal historialPedido(string idNodo)

    width: 330
    height: 48 + tabla.filas * 20 + 10
    radius: Tema.radio
    color: Tema.panel
    border.width: Tema.borde
    border.color: Tema.violeta

    MouseArea {
        anchors.fill: parent
        onDoubleClicked: {
            tabla.historialPedido(tabla.idNodo);
            if (tabla.pantalla)
                tabla.pantalla.historialPedido(tabla.idNodo);
        }
    }

    Row {
        x: 8
        y: 5
        spacing: Tema.espacio1

        Text {
            height: 20
            verticalAlignment: Text.AlignVCenter
            text: "Filas:"
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamLetraIcono
        }
        Repeater {
            model: [3, 5, 7]

            BotonFilasTabla {
                required property int modelData
                numero: modelData
                elegido: modelData === tabla.filas
                onElegir: {
                    if (tabla.hayModelo)
                        tabla.modelo.fijarFilas(tabla.idNodo, modelData);
                }
            }
        }
    }

    Row {
        x: 8
        y: 30
        height: 16
        spacing: Tema.espacio2

        component Encabezado: Text {
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamLetraIcono
        }
        Encabezado { width: 70; text: "Hora" }
        Encabezado { width: 70; text: "Estación" }
        Encabezado { width: 110; text: tabla.porHoras ? "Buenas · rechazos" : "Pieza" }
        Encabezado {
            visible: tabla.porHoras
            width: 50
            horizontalAlignment: Text.AlignRight
            text: "Agentes"
        }
    }

    Column {
        x: 8
        y: 48

        Repeater {
            model: tabla.datos

            FilaTablaVista {
                required property var modelData
                required property int index
                fila: modelData
                porHoras: tabla.porHoras
                actual: index === tabla.datos.length - 1
            }
        }
    }

    Text {
        objectName: "tablaVistaVacia"
        visible: tabla.datos.length === 0
        x: 8
        y: 52
        text: "Sin piezas todavía: pulsa «Empezar simulación»"
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamLetraIcono
    }
}
