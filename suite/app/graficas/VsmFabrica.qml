pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// The supplier or the customer of a value-stream map: a factory with a
// three-tooth saw roof, its name under it and, for the customer, the demand.
// Below 220 × 220 nothing shrinks; above it strokes, margins and letters grow
// with the smaller ratio, up to 1.6 times.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property real escala: Math.max(1, Math.min(raiz.width / 220, raiz.height / 220, 1.6))
    readonly property int margen: Math.round(Tema.rejilla * 2 * raiz.escala)
    readonly property int grosor: Math.max(2, Math.round(3 * raiz.escala))
    readonly property int tamTexto: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    readonly property var local: Qt.locale("es_MX")
    // Exactly this text: "Cliente" or a missing role is a supplier.
    readonly property bool esCliente: raiz.campo("rol") === "cliente"
    readonly property string nombre: {
        const propio = raiz.texto(raiz.campo("nombre"));
        if (propio !== "")
            return propio;
        if (raiz.titulo !== "")
            return raiz.titulo;
        return raiz.esCliente ? "Cliente" : "Proveedor";
    }
    readonly property real demanda: raiz.numero(raiz.campo("demanda"))
    readonly property string unidad: raiz.texto(raiz.campo("unidad")) !== "" ? raiz.texto(raiz.campo("unidad")) : "pzas/h"
    // Halves upward, at most one decimal.
    readonly property real demandaRedonda: Math.round(raiz.demanda * 10) / 10
    readonly property string textoDemanda: {
        if (isNaN(raiz.demanda))
            return "Demanda: —";
        const decimales = Number.isInteger(raiz.demandaRedonda) ? 0 : 1;
        return "Demanda: " + raiz.demandaRedonda.toLocaleString(raiz.local, "f", decimales) + " " + raiz.unidad;
    }

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    // A boolean or an empty text is no number; a numeric text is.
    function numero(x: var): real {
        if (x === null || x === undefined || x === "" || typeof x === "boolean")
            return NaN;
        const n = Number(x);
        return isFinite(n) ? n : NaN;
    }

    implicitWidth: 220
    implicitHeight: 220

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: raiz.margen
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
        font.pixelSize: raiz.tamTexto
    }

    Item {
        objectName: "dibujoFabrica"
        anchors.fill: parent
        visible: raiz.mensaje === ""

        // Smoothed by the window's multisampling (Qt 6.4 has no curve renderer).
        Shape {
            id: techo
            objectName: "techoFabrica"

            readonly property real izq: raiz.grosor / 2
            readonly property real der: techo.width - raiz.grosor / 2
            readonly property real baseY: techo.height - raiz.grosor / 2
            readonly property real techoY: 0.42 * techo.height
            readonly property real picoY: raiz.grosor
            readonly property real paso: (techo.der - techo.izq) / 3
            // Each tooth rises straight on its left and falls to the roof line.
            readonly property var dientes: [
                Qt.point(techo.izq, techo.picoY), Qt.point(techo.izq + techo.paso, techo.techoY),
                Qt.point(techo.izq + techo.paso, techo.picoY), Qt.point(techo.izq + 2 * techo.paso, techo.techoY),
                Qt.point(techo.izq + 2 * techo.paso, techo.picoY), Qt.point(techo.der, techo.techoY)
            ]

            x: raiz.margen
            y: raiz.margen
            width: raiz.width - 2 * raiz.margen
            height: Math.max(24, raiz.height - 2 * raiz.margen - textos.height - raiz.margen)

            ShapePath {
                strokeColor: Tema.texto
                strokeWidth: raiz.grosor
                fillColor: Tema.panel
                joinStyle: ShapePath.MiterJoin
                startX: techo.izq
                startY: techo.baseY
                PathLine { x: techo.izq; y: techo.techoY }
                PathLine { x: techo.dientes[0].x; y: techo.dientes[0].y }
                PathLine { x: techo.dientes[1].x; y: techo.dientes[1].y }
                PathLine { x: techo.dientes[2].x; y: techo.dientes[2].y }
                PathLine { x: techo.dientes[3].x; y: techo.dientes[3].y }
                PathLine { x: techo.dientes[4].x; y: techo.dientes[4].y }
                PathLine { x: techo.dientes[5].x; y: techo.dientes[5].y }
                PathLine { x: techo.der; y: techo.baseY }
                PathLine { x: techo.izq; y: techo.baseY }
            }
        }

        Column {
            id: textos
            objectName: "textosFabrica"
            x: raiz.margen
            y: raiz.height - raiz.margen - textos.height
            width: raiz.width - 2 * raiz.margen
            spacing: Math.round(Tema.rejilla * raiz.escala)

            Text {
                objectName: "nombreFabrica"
                width: textos.width
                text: raiz.nombre
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.bold: true
                font.pixelSize: Math.max(Tema.tamMinimo, Math.round(Tema.tamTitulo3 * raiz.escala))
            }

            Text {
                objectName: "demandaFabrica"
                width: textos.width
                visible: raiz.esCliente
                text: raiz.textoDemanda
                textFormat: Text.PlainText
                // A narrow factory puts the figure under its label; the roof
                // gives up the room.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: raiz.tamTexto
            }
        }
    }
}
