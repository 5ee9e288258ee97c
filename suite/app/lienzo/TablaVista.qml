pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The table under a "vistaTabla" block of a simulation: the rows of the
// block's last result. A double click anywhere on it asks for the block's
// whole history.
Rectangle {
    id: tabla
    objectName: "tablaVista_" + tabla.idNodo

    // The canvas screen it lies on: its model, and where the request goes.
    readonly property var pantalla: {
        let p = tabla.parent;
        while (p && p.objectName !== "lienzoContenido")
            p = p.parent;
        return p;
    }
    property var modelo: tabla.pantalla ? tabla.pantalla.lienzo : null
    property string idNodo: ""
    readonly property var resultado: tabla.modelo && tabla.modelo.resultados ? tabla.modelo.resultados[tabla.idNodo]
                                                                               : undefined
    readonly property var filas: tabla.resultado && tabla.resultado.filas ? tabla.resultado.filas : []

    signal historialPedido(string idNodo)

    width: 210
    height: Math.max(40, lista.implicitHeight + Tema.espacio3)
    radius: Tema.radio
    color: Tema.panel2
    border.width: Tema.borde
    border.color: Tema.bordeSuave

    Column {
        id: lista
        x: Tema.espacio2
        y: Tema.espacio1
        width: tabla.width - 2 * Tema.espacio2

        Text {
            width: parent.width
            visible: tabla.filas.length === 0
            text: "Sin filas todavía"
            textFormat: Text.PlainText
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamLetraIcono
            topPadding: Tema.espacio1
        }
        Repeater {
            model: tabla.filas.slice(-8)

            Text {
                required property var modelData
                width: lista.width
                text: Array.isArray(modelData) ? modelData.join(" · ") : String(modelData)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.texto
                font.family: Tema.letraMono
                font.pixelSize: Tema.tamLetraIcono
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onDoubleClicked: {
            tabla.historialPedido(tabla.idNodo);
            if (tabla.pantalla)
                tabla.pantalla.historialPedido(tabla.idNodo);
        }
    }
}
