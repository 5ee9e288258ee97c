pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// A gauge block: a half circle from the minimum on the left, over the top, to
// the maximum on the right, filled up to the value, with the goal as a bar
// across the ring. The value is always written as a figure in the centre, so
// the arc is never the only way to read it.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property real valor: raiz.numero(raiz.campo("valor"))
    readonly property real minimo: raiz.numero(raiz.campo("minimo"))
    readonly property real maximo: raiz.numero(raiz.campo("maximo"))
    readonly property real meta: raiz.numero(raiz.campo("meta"))
    readonly property bool rangoValido: !isNaN(raiz.minimo) && !isNaN(raiz.maximo) && raiz.maximo > raiz.minimo
    readonly property bool hayMeta: !isNaN(raiz.meta) && raiz.rangoValido
    readonly property string unidad: raiz.texto(raiz.campo("unidad"))
    // The evaluator's own text first: it carries the block's decimals. The
    // figure never depends on the range.
    readonly property string cifra: {
        const escrito = raiz.texto(raiz.campo("texto"));
        if (escrito !== "")
            return escrito;
        return isNaN(raiz.valor) ? "—" : raiz.cifraCorta(raiz.valor);
    }
    readonly property string textoMeta: raiz.hayMeta
                                        ? "Meta: " + raiz.cifraCorta(raiz.meta) + (raiz.unidad !== "" ? " " + raiz.unidad : "")
                                        : ""
    // The one state of the gauge: the share drawn while the arc moves. A new
    // gauge draws its first value at once (a Behavior does not run while the
    // item is being created); later changes move from where the arc stands.
    property real fraccionDibujada: raiz.fraccion(raiz.valor)
    readonly property real escala: Math.max(1, Math.min(raiz.width / 320, raiz.height / 240, 2))
    readonly property int margen: Math.round(Tema.rejilla * 3 * raiz.escala)
    readonly property int tamTexto: Math.max(Tema.tamMinimo, Math.round(Tema.tamMinimo * raiz.escala))
    readonly property int tamCifra: Math.max(Tema.tamMinimo, Math.round(Tema.tamTitulo1 * Math.min(raiz.escala, 1.8)))
    readonly property int hueco: Math.round(Tema.rejilla * raiz.escala)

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

    // A scale number without needless zeros and without grouping: 87.5, 1500.
    function cifraCorta(n: real): string {
        return isNaN(n) ? "" : String(Math.round(n * 100) / 100);
    }

    // The share of the arc up to n, clamped to the ends.
    function fraccion(n: real): real {
        if (!raiz.rangoValido || isNaN(n))
            return 0;
        return Math.max(0, Math.min(1, (n - raiz.minimo) / (raiz.maximo - raiz.minimo)));
    }

    implicitWidth: 320
    implicitHeight: 240

    Accessible.role: Accessible.StaticText
    Accessible.name: (raiz.titulo !== "" ? raiz.titulo + ": " : "") + raiz.cifra
                     + (raiz.unidad !== "" ? " " + raiz.unidad : "")
                     + (raiz.textoMeta !== "" ? ". " + raiz.textoMeta : "")

    Behavior on fraccionDibujada {
        NumberAnimation {
            duration: 400
            easing.type: Easing.OutCubic
        }
    }

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: raiz.margen
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
        font.pixelSize: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    }

    // The figure's width at its nominal size, measured with the drawn text's
    // family, size and weight.
    Text {
        id: medidaCifra
        visible: false
        text: raiz.cifra
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.pixelSize: raiz.tamCifra
        font.bold: true
    }

    Text {
        id: medidaTitulo
        visible: false
        text: raiz.titulo
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.pixelSize: raiz.tamTexto
    }

    Item {
        id: contenido
        anchors.fill: parent
        anchors.margins: raiz.margen
        visible: raiz.mensaje === ""

        Text {
            id: tituloMedidor
            objectName: "tituloMedidor"
            width: parent.width
            // Measured apart: a text bound to its own implicit height loops
            // when its text changes.
            height: raiz.titulo !== "" ? medidaTitulo.implicitHeight : 0
            visible: raiz.titulo !== ""
            text: raiz.titulo
            textFormat: Text.PlainText
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: raiz.tamTexto
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        Item {
            id: zona

            readonly property int grosor: Math.max(8, Math.round(Math.min(zona.width, 2 * zona.height) * 0.1))
            readonly property real sobra: zona.grosor / 2 + Math.round(Tema.rejilla * raiz.escala)
            readonly property real radio: Math.max(1, Math.min(zona.width / 2 - zona.sobra, zona.height - zona.sobra))
            readonly property real cx: zona.width / 2
            readonly property real cy: zona.height

            y: raiz.titulo !== "" ? tituloMedidor.height + raiz.hueco : 0
            width: parent.width
            height: Math.max(0, escalaTextos.y - zona.y)

            // No curve renderer in this Qt: the window's multisampling smooths
            // the ring's edges.
            Shape {
                id: arco
                anchors.fill: parent

                ShapePath {
                    strokeColor: Tema.bordeSuave
                    strokeWidth: zona.grosor
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap

                    PathAngleArc {
                        centerX: zona.cx
                        centerY: zona.cy
                        radiusX: zona.radio
                        radiusY: zona.radio
                        startAngle: 180
                        sweepAngle: 180
                    }
                }

                ShapePath {
                    objectName: "arcoValor"
                    // Nothing at all for an empty gauge, not a sliver.
                    strokeColor: raiz.fraccionDibujada > 0 ? Tema.cian : "transparent"
                    strokeWidth: zona.grosor
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap

                    PathAngleArc {
                        centerX: zona.cx
                        centerY: zona.cy
                        radiusX: zona.radio
                        radiusY: zona.radio
                        startAngle: 180
                        sweepAngle: 180 * raiz.fraccionDibujada
                    }
                }
            }

            // Turns about the centre of the half circle: -90 is the minimum,
            // 90 the maximum. The goal moves at once, only the arc animates.
            Item {
                x: zona.cx
                y: zona.cy
                visible: raiz.hayMeta
                transformOrigin: Item.TopLeft
                rotation: -90 + 180 * raiz.fraccion(raiz.meta)

                Rectangle {
                    objectName: "marcaMeta"
                    width: Math.max(3, Math.round(2 * raiz.escala))
                    height: zona.grosor + 2 * Math.round(Tema.rejilla * raiz.escala)
                    x: -width / 2
                    y: -(zona.radio + height / 2)
                    color: Tema.textoFuerte
                }
            }

            Column {
                id: centro
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                width: Math.max(0, 2 * (zona.radio - zona.grosor))
                spacing: 0

                Row {
                    id: filaCifra
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Tema.rejilla * 2

                    Text {
                        objectName: "cifraMedidor"
                        readonly property real espacioUnidad: unidadMedidor.visible
                                                              ? unidadMedidor.implicitWidth + filaCifra.spacing : 0
                        width: Math.min(medidaCifra.implicitWidth, Math.max(0, centro.width - espacioUnidad))
                        height: medidaCifra.implicitHeight
                        text: raiz.cifra
                        textFormat: Text.PlainText
                        color: Tema.textoFuerte
                        font.family: Tema.letra
                        font.pixelSize: raiz.tamCifra
                        font.bold: true
                        // Shrinks to fit, never below 16 px and never cut: a
                        // cut figure would read as another figure.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Tema.tamMinimo
                        verticalAlignment: Text.AlignBottom
                    }

                    Text {
                        id: unidadMedidor
                        objectName: "unidadMedidor"
                        height: medidaCifra.implicitHeight
                        visible: raiz.unidad !== ""
                        text: raiz.unidad
                        textFormat: Text.PlainText
                        color: Tema.textoTenue
                        font.family: Tema.letra
                        font.pixelSize: raiz.tamTexto
                        verticalAlignment: Text.AlignBottom
                    }
                }

                Text {
                    objectName: "metaMedidor"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: raiz.hayMeta
                    text: raiz.textoMeta
                    textFormat: Text.PlainText
                    color: Tema.texto
                    font.family: Tema.letra
                    font.pixelSize: raiz.tamTexto
                }
            }
        }

        Item {
            id: escalaTextos
            width: parent.width
            height: minimoMedidor.implicitHeight
            y: parent.height - height

            Text {
                id: minimoMedidor
                objectName: "minimoMedidor"
                x: Math.max(0, zona.cx - zona.radio - width / 2)
                text: raiz.cifraCorta(raiz.minimo)
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: raiz.tamTexto
            }

            Text {
                objectName: "maximoMedidor"
                x: Math.min(escalaTextos.width - width, zona.cx + zona.radio - width / 2)
                text: raiz.cifraCorta(raiz.maximo)
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: raiz.tamTexto
            }
        }
    }
}
