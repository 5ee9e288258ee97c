pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The timeline at the foot of a value-stream map: a stair in line order, the
// waits on the upper level and the processes on the lower one, every segment
// as wide as the others whatever its value, and at the right the two totals.
// Rectangles and texts only; every member is a binding, so a new record, a
// resize or a theme redraws it at once.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property var local: Qt.locale("es_MX")
    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    // Anything that is not list-like draws no segment; a list-like object
    // becomes a real list, so the repeater makes as many segments as counted.
    readonly property var tramos: {
        const t = raiz.campo("tramos");
        if (t === null || typeof t !== "object" || typeof t.length !== "number")
            return [];
        return Array.isArray(t) ? t : Array.from(t);
    }
    readonly property string etiquetaEspera: raiz.texto(raiz.campo("etiquetaEspera")) !== ""
                                             ? raiz.texto(raiz.campo("etiquetaEspera")) : "Espera entre procesos"
    readonly property real escala: Math.max(1, Math.min(raiz.width / 1200, raiz.height / 240, 1.6))
    readonly property int margen: Math.round(Tema.rejilla * 2 * raiz.escala)
    readonly property int grosor: Math.max(3, Math.round(4 * raiz.escala))
    // The segments start from the smallest letter of these screens, not the
    // normal one: a stair of many segments needs the room.
    readonly property int tamTexto: Math.max(Tema.tamMinimo, Math.round(Tema.tamMinimo * raiz.escala))
    // A total shrinks toward the smallest letter when the drawing is too
    // short for both at their size: a page drawn small must not cut them.
    readonly property int tamTotal: {
        const alto = raiz.height - 3 * raiz.margen - 2 * Tema.espacioMinimo - 2 * Math.ceil(medidaTitulo.lineSpacing);
        // A line is as tall as its letter's line height, rounded up.
        const cabe = Math.floor((alto / 2 - 1) / raiz.altoPorPunto);
        return Math.max(Tema.tamMinimo, Math.min(Math.round(Tema.tamTitulo2 * raiz.escala), cabe));
    }
    readonly property real altoPorPunto: medidaTotal.lineSpacing / 100
    // As tall as the taller of the two segment letters really is.
    readonly property int altoRenglon: Math.ceil(Math.max(raiz.tamTexto * 1.3,
                                                          medidaValor.height, medidaValor.lineSpacing,
                                                          medidaTitulo.height, medidaTitulo.lineSpacing))
    readonly property real anchoTotales: Math.min(Math.max(250, raiz.width * 0.2), raiz.width * 0.45)
    readonly property int separacionTotales: Math.round(Tema.rejilla * 6 * raiz.escala)
    readonly property real anchoEscalera: Math.max(0, raiz.width - raiz.anchoTotales - 2 * raiz.margen - raiz.separacionTotales)
    readonly property int cuantos: raiz.tramos.length
    readonly property real anchoTramo: raiz.cuantos > 0 ? raiz.anchoEscalera / raiz.cuantos : 0
    readonly property real nivelArriba: raiz.margen + 2 * raiz.altoRenglon
    // Never closer than two strokes below the upper level, even if the
    // process texts then run past the bottom.
    readonly property real nivelAbajo: Math.max(raiz.nivelArriba + 2 * raiz.grosor,
                                                raiz.height - raiz.margen - 2 * raiz.altoRenglon)

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    function numero(x: var): real {
        if (x === null || x === undefined || x === "" || typeof x === "boolean")
            return NaN;
        const n = Number(x);
        return isFinite(n) ? n : NaN;
    }

    // One decimal at most, halves upward, the locale's separators; a value
    // that is not a number is the dash alone, without its unit.
    function formato(valor: var, unidad: var): string {
        const n = raiz.numero(valor);
        if (isNaN(n))
            return "—";
        const r = Math.round(n * 10) / 10;
        return r.toLocaleString(raiz.local, "f", Number.isInteger(r) ? 0 : 1) + " " + raiz.texto(unidad);
    }

    // A member of one segment, whatever the segment turned out to be.
    function deTramo(e: var, clave: string): var {
        return e !== null && typeof e === "object" ? e[clave] : undefined;
    }

    implicitWidth: 1200
    implicitHeight: 240

    FontMetrics {
        id: medidaValor
        font.family: Tema.letraMono
        font.pixelSize: raiz.tamTexto
        font.bold: true
    }

    FontMetrics {
        id: medidaTitulo
        font.family: Tema.letra
        font.pixelSize: raiz.tamTexto
    }

    // The totals' letter at a reference size: its line height per pixel of size.
    FontMetrics {
        id: medidaTotal
        font.family: Tema.letraMono
        font.pixelSize: 100
        font.bold: true
    }

    // A segment's value or title, centred on it while it fits; a longer one
    // takes the room beside it that the other level leaves free (half of a
    // neighbour on the other level, the margin before the first, half the gap
    // before the totals after the last) and moves inside that room.
    component TextoTramo: Text {
        id: textoTramo

        property real izq: 0
        property real der: 0
        property real anchoPropio: 0
        readonly property real ancho: Math.min(textoTramo.implicitWidth, textoTramo.der - textoTramo.izq)

        x: Math.max(textoTramo.izq, Math.min(textoTramo.der - textoTramo.ancho,
                                             (textoTramo.anchoPropio - textoTramo.ancho) / 2))
        width: textoTramo.ancho
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: raiz.tamTexto
    }

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: raiz.margen
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
        font.pixelSize: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    }

    Item {
        objectName: "escalera"
        anchors.fill: parent
        visible: raiz.mensaje === ""

        Repeater {
            model: raiz.tramos

            Item {
                id: tramo

                required property int index
                required property var modelData
                readonly property string clase: raiz.texto(raiz.deTramo(tramo.modelData, "clase"))
                readonly property bool espera: tramo.clase === "espera"
                readonly property real nivel: tramo.espera ? raiz.nivelArriba : raiz.nivelAbajo
                readonly property bool otroAntes: tramo.index > 0
                    && raiz.texto(raiz.deTramo(raiz.tramos[tramo.index - 1], "clase")) !== tramo.clase
                readonly property bool otroDespues: tramo.index < raiz.cuantos - 1
                    && raiz.texto(raiz.deTramo(raiz.tramos[tramo.index + 1], "clase")) !== tramo.clase
                readonly property real izq: tramo.index === 0 ? -raiz.margen : tramo.otroAntes ? -tramo.width / 2 : 0
                readonly property real der: tramo.width + (tramo.index === raiz.cuantos - 1 ? raiz.separacionTotales / 2
                                                           : tramo.otroDespues ? tramo.width / 2 : 0)

                x: raiz.margen + tramo.index * raiz.anchoTramo
                width: raiz.anchoTramo
                height: raiz.height

                Rectangle {
                    objectName: "tramo_" + tramo.index
                    y: tramo.nivel - raiz.grosor / 2
                    width: tramo.width
                    height: raiz.grosor
                    color: Tema.texto
                }

                // On the boundary with the previous segment, over both levels
                // and their strokes, so the stair's corners are closed.
                Rectangle {
                    objectName: "escalon_" + tramo.index
                    x: -raiz.grosor / 2
                    y: raiz.nivelArriba - raiz.grosor / 2
                    width: raiz.grosor
                    height: raiz.nivelAbajo - raiz.nivelArriba + raiz.grosor
                    visible: tramo.otroAntes
                    color: Tema.texto
                }

                TextoTramo {
                    objectName: "tramoValor_" + tramo.index
                    izq: tramo.izq
                    der: tramo.der
                    anchoPropio: tramo.width
                    y: tramo.espera ? tramo.nivel - raiz.grosor - raiz.altoRenglon : tramo.nivel + raiz.grosor
                    text: raiz.formato(raiz.deTramo(tramo.modelData, "valor"), raiz.deTramo(tramo.modelData, "unidad"))
                    color: tramo.espera ? Tema.ambar : Tema.textoFuerte
                    font.family: Tema.letraMono
                    font.bold: true
                }

                TextoTramo {
                    objectName: "tramoTitulo_" + tramo.index
                    izq: tramo.izq
                    der: tramo.der
                    anchoPropio: tramo.width
                    y: tramo.espera ? tramo.nivel - raiz.grosor - 2 * raiz.altoRenglon
                                    : tramo.nivel + raiz.grosor + raiz.altoRenglon
                    text: raiz.texto(raiz.deTramo(tramo.modelData, "titulo"))
                    color: Tema.textoTenue
                    font.family: Tema.letra
                }
            }
        }

        // The units of the totals are the drawing's, whatever the segments say.
        Column {
            objectName: "totalesLinea"
            x: raiz.width - raiz.anchoTotales - raiz.margen
            y: raiz.margen
            width: raiz.anchoTotales
            height: raiz.height - 2 * raiz.margen
            spacing: raiz.margen

            Column {
                width: parent.width
                spacing: Tema.espacioMinimo

                Text {
                    objectName: "etiquetaEsperaTotal"
                    width: parent.width
                    text: raiz.etiquetaEspera
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Tema.textoTenue
                    font.family: Tema.letra
                    font.pixelSize: raiz.tamTexto
                }
                Text {
                    objectName: "totalEspera"
                    width: parent.width
                    text: raiz.formato(raiz.campo("totalEspera"), "h")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Tema.ambar
                    font.family: Tema.letraMono
                    font.pixelSize: raiz.tamTotal
                    font.bold: true
                }
            }

            Column {
                width: parent.width
                spacing: Tema.espacioMinimo

                Text {
                    objectName: "etiquetaProcesoTotal"
                    width: parent.width
                    text: "Tiempo de proceso"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Tema.textoTenue
                    font.family: Tema.letra
                    font.pixelSize: raiz.tamTexto
                }
                Text {
                    objectName: "totalProceso"
                    width: parent.width
                    text: raiz.formato(raiz.campo("totalProceso"), "s")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Tema.textoFuerte
                    font.family: Tema.letraMono
                    font.pixelSize: raiz.tamTotal
                    font.bold: true
                }
            }
        }
    }
}
