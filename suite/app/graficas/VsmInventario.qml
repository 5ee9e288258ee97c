pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// The inventory of a value-stream map: the classic triangle with its "I", or a
// supermarket shelf, filled from the bottom as the inventory fills, with the
// count, the kanban cards, the maximum and, when full, the words that tell the
// process before it to wait. Colour never says "full" alone.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property var local: Qt.locale("es_MX")
    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property real piezas: raiz.numero(raiz.campo("piezas"))
    readonly property real maximo: raiz.numero(raiz.campo("maximo"))
    readonly property real tarjetas: raiz.numero(raiz.campo("tarjetas"))
    // Only the boolean itself: a text "true" from a hand-made record is not full.
    readonly property bool lleno: raiz.campo("lleno") === true
    readonly property string aviso: raiz.texto(raiz.campo("aviso"))
    readonly property bool esSupermercado: raiz.texto(raiz.campo("simbolo")) === "supermercado"
    readonly property string cantidad: isNaN(raiz.piezas) ? "—" : raiz.entero(raiz.piezas)
    readonly property real nivel: {
        if (raiz.lleno)
            return 1;
        if (!isNaN(raiz.piezas) && raiz.maximo > 0)
            return Math.max(0, Math.min(1, raiz.piezas / raiz.maximo));
        return 0;
    }
    // The level as drawn: a new inventory shows its level at once (a Behavior
    // does not run while the item is being created); later changes move from
    // where the drawing stands.
    property real nivelDibujado: raiz.nivel
    readonly property color colorTriangulo: raiz.lleno ? Tema.ambar : Tema.texto
    readonly property color colorRelleno: raiz.lleno ? Tema.ambarFondo : Tema.cianFondo
    readonly property real escala: Math.max(1, Math.min(raiz.width / 160, raiz.height / 260, 1.6))
    readonly property int margen: Math.round(Tema.rejilla * 2 * raiz.escala)
    readonly property int margenLado: Math.round(Tema.rejilla * 0.5 * raiz.escala)
    readonly property int grosor: Math.max(2, Math.round(3 * raiz.escala))
    readonly property real lado: Math.max(24, Math.min(raiz.width * 0.78, raiz.height * 0.46))
    readonly property real altoTriangulo: raiz.lado * 0.866
    readonly property int tamTexto: Math.max(Tema.tamMinimo, Math.round(Tema.tamMinimo * raiz.escala))
    readonly property string textoMaximo: isNaN(raiz.maximo) ? "" : raiz.entero(raiz.maximo)
    readonly property bool maximoLargo: medidaMaximo.implicitWidth <= columna.width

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

    // A whole number with the plant's grouping: 1234.6 is 1,235.
    function entero(n: real): string {
        return Number(Math.round(n)).toLocaleString(raiz.local, "f", 0);
    }

    implicitWidth: 160
    implicitHeight: 260

    Behavior on nivelDibujado {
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
        font.pixelSize: raiz.tamTexto
    }

    // The long label's width at the drawn size: when not even the label fits
    // across the column, the maximum takes its short form.
    Text {
        id: medidaMaximo
        visible: false
        text: "Máx. kanban:"
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.pixelSize: raiz.tamTexto
    }

    Text {
        id: medidaLleno
        visible: false
        text: "Lleno: espera"
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.pixelSize: raiz.tamTexto
        font.weight: Font.DemiBold
    }

    Item {
        anchors.fill: parent
        visible: raiz.mensaje === ""

        // The symbol's box, shared by both shapes; centred and not rounded, so
        // a block narrower than the least side lets it reach past both edges.
        Item {
            id: caja
            x: (raiz.width - raiz.lado) / 2
            y: raiz.margen
            width: raiz.lado
            height: raiz.altoTriangulo

            // No curve renderer in this Qt: the window's multisampling smooths
            // the edges.
            Shape {
                id: triangulo
                objectName: "trianguloInventario"

                // The vertices pulled in by the stroke, so the outline stays
                // inside the box.
                readonly property real puntaX: caja.width / 2
                readonly property real puntaY: raiz.grosor
                readonly property real baseY: caja.height - raiz.grosor / 2
                readonly property real izqX: 0.9 * raiz.grosor
                readonly property real derX: caja.width - 0.9 * raiz.grosor
                readonly property real nivelY: triangulo.baseY - raiz.nivelDibujado * (triangulo.baseY - triangulo.puntaY)
                readonly property real subida: (triangulo.baseY - triangulo.nivelY) / (triangulo.baseY - triangulo.puntaY)

                anchors.fill: parent
                visible: !raiz.esSupermercado

                ShapePath {
                    strokeWidth: -1
                    strokeColor: "transparent"
                    fillColor: Tema.panel
                    startX: triangulo.puntaX
                    startY: triangulo.puntaY
                    PathLine { x: triangulo.derX; y: triangulo.baseY }
                    PathLine { x: triangulo.izqX; y: triangulo.baseY }
                    PathLine { x: triangulo.puntaX; y: triangulo.puntaY }
                }

                // The trapezoid under the level line, cut by the sides.
                ShapePath {
                    strokeWidth: -1
                    strokeColor: "transparent"
                    fillColor: raiz.nivelDibujado > 0 ? raiz.colorRelleno : "transparent"
                    startX: triangulo.izqX
                    startY: triangulo.baseY
                    PathLine { x: triangulo.derX; y: triangulo.baseY }
                    PathLine {
                        x: triangulo.derX - triangulo.subida * (triangulo.derX - triangulo.puntaX)
                        y: triangulo.nivelY
                    }
                    PathLine {
                        x: triangulo.izqX + triangulo.subida * (triangulo.puntaX - triangulo.izqX)
                        y: triangulo.nivelY
                    }
                    PathLine { x: triangulo.izqX; y: triangulo.baseY }
                }

                ShapePath {
                    strokeWidth: raiz.grosor
                    strokeColor: raiz.colorTriangulo
                    fillColor: "transparent"
                    joinStyle: ShapePath.RoundJoin
                    startX: triangulo.puntaX
                    startY: triangulo.puntaY
                    PathLine { x: triangulo.derX; y: triangulo.baseY }
                    PathLine { x: triangulo.izqX; y: triangulo.baseY }
                    PathLine { x: triangulo.puntaX; y: triangulo.puntaY }
                }
            }

            Shape {
                id: supermercado
                objectName: "supermercadoInventario"

                readonly property real izq: raiz.grosor / 2
                readonly property real der: caja.width - raiz.grosor / 2
                readonly property real arriba: raiz.grosor / 2
                readonly property real abajo: caja.height - raiz.grosor / 2
                readonly property real nivelY: supermercado.abajo - raiz.nivelDibujado * (supermercado.abajo - supermercado.arriba)
                readonly property real tercio: (supermercado.abajo - supermercado.arriba) / 3

                anchors.fill: parent
                visible: raiz.esSupermercado

                ShapePath {
                    strokeWidth: -1
                    strokeColor: "transparent"
                    fillColor: Tema.panel
                    startX: supermercado.izq
                    startY: supermercado.arriba
                    PathLine { x: supermercado.der; y: supermercado.arriba }
                    PathLine { x: supermercado.der; y: supermercado.abajo }
                    PathLine { x: supermercado.izq; y: supermercado.abajo }
                    PathLine { x: supermercado.izq; y: supermercado.arriba }
                }

                ShapePath {
                    strokeWidth: -1
                    strokeColor: "transparent"
                    fillColor: raiz.nivelDibujado > 0 ? raiz.colorRelleno : "transparent"
                    startX: supermercado.izq
                    startY: supermercado.nivelY
                    PathLine { x: supermercado.der; y: supermercado.nivelY }
                    PathLine { x: supermercado.der; y: supermercado.abajo }
                    PathLine { x: supermercado.izq; y: supermercado.abajo }
                    PathLine { x: supermercado.izq; y: supermercado.nivelY }
                }

                // Open on the left: the shelf is reached from the side of the
                // process that takes from it.
                ShapePath {
                    strokeWidth: raiz.grosor
                    strokeColor: raiz.colorTriangulo
                    fillColor: "transparent"
                    joinStyle: ShapePath.MiterJoin
                    capStyle: ShapePath.FlatCap
                    startX: supermercado.izq
                    startY: supermercado.arriba
                    PathLine { x: supermercado.der; y: supermercado.arriba }
                    PathLine { x: supermercado.der; y: supermercado.abajo }
                    PathLine { x: supermercado.izq; y: supermercado.abajo }
                }

                ShapePath {
                    strokeWidth: raiz.grosor
                    strokeColor: raiz.colorTriangulo
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    startX: supermercado.izq
                    startY: supermercado.arriba + supermercado.tercio
                    PathLine { x: supermercado.der; y: supermercado.arriba + supermercado.tercio }
                }

                ShapePath {
                    strokeWidth: raiz.grosor
                    strokeColor: raiz.colorTriangulo
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    startX: supermercado.izq
                    startY: supermercado.arriba + 2 * supermercado.tercio
                    PathLine { x: supermercado.der; y: supermercado.arriba + 2 * supermercado.tercio }
                }
            }

            // The letter asks for the heaviest weight; the program carries
            // Inter up to Bold, which is what it then gets.
            Text {
                objectName: "letraInventario"
                x: (caja.width - width) / 2
                y: caja.height * 0.64 - height / 2
                visible: !raiz.esSupermercado
                text: "I"
                textFormat: Text.PlainText
                color: raiz.lleno ? Tema.ambar : Tema.textoFuerte
                font.family: Tema.letra
                font.weight: Font.Black
                font.pixelSize: Math.max(Tema.tamMinimo, Math.round(caja.height * 0.44))
            }
        }

        Column {
            id: columna
            x: raiz.margenLado
            y: caja.y + caja.height + raiz.margen
            width: raiz.width - 2 * raiz.margenLado
            spacing: Math.round(Tema.rejilla * raiz.escala)

            // The same form for 4 pieces or 30, so the inventories of one line
            // of the map look alike.
            Item {
                id: filaCantidad
                width: columna.width
                height: cantidadInventario.height + (unidadInventario.visible ? unidadInventario.height : 0)
                visible: raiz.aviso === ""

                Text {
                    id: cantidadInventario
                    objectName: "cantidadInventario"
                    x: Math.round((filaCantidad.width - implicitWidth) / 2)
                    text: raiz.cantidad
                    textFormat: Text.PlainText
                    color: raiz.lleno ? Tema.ambar : Tema.textoFuerte
                    font.family: Tema.letraMono
                    font.weight: Font.Bold
                    // Large, shrunk so the figures fit across the row, down
                    // to the least size: an inventory between six stations on
                    // a 1280 px window is some 60 px wide, and a count that
                    // overflows it is cut by its block.
                    font.pixelSize: Math.max(Tema.tamMinimo,
                                             Math.min(Math.round(Tema.tamTitulo1 * raiz.escala),
                                                      Math.floor(filaCantidad.width / (0.62 * Math.max(1, raiz.cantidad.length)))))
                }

                Text {
                    id: unidadInventario
                    objectName: "unidadInventario"
                    x: Math.round((filaCantidad.width - implicitWidth) / 2)
                    y: cantidadInventario.height
                    visible: !isNaN(raiz.piezas)
                    text: Math.round(raiz.piezas) === 1 ? "pieza" : "piezas"
                    textFormat: Text.PlainText
                    color: Tema.textoTenue
                    font.family: Tema.letra
                    font.pixelSize: raiz.tamTexto
                }
            }

            // The notes break inside a word only when the word alone is wider
            // than the column: read in two pieces rather than cut at both ends.
            Text {
                objectName: "tarjetasInventario"
                width: columna.width
                visible: !isNaN(raiz.tarjetas)
                text: isNaN(raiz.tarjetas) ? "" : "Tarjetas: " + raiz.entero(raiz.tarjetas)
                textFormat: Text.PlainText
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: raiz.tamTexto
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                horizontalAlignment: Text.AlignHCenter
            }

            // In place of a count that would not be true.
            Text {
                objectName: "avisoInventario"
                width: columna.width
                visible: raiz.aviso !== ""
                text: raiz.aviso
                textFormat: Text.PlainText
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: raiz.tamTexto
                font.weight: Font.DemiBold
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                horizontalAlignment: Text.AlignHCenter
            }

            Text {
                objectName: "maximoKanban"
                width: columna.width
                text: isNaN(raiz.maximo) ? "Sin kanban"
                                         : (raiz.maximoLargo ? "Máx. kanban: " : "Máx. ") + raiz.textoMaximo
                textFormat: Text.PlainText
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: raiz.tamTexto
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                horizontalAlignment: Text.AlignHCenter
            }

            Item {
                width: columna.width
                height: pildoraLleno.height
                visible: raiz.lleno

                Rectangle {
                    id: pildoraLleno
                    readonly property int holgura: Math.round(Tema.rejilla * 1.5 * raiz.escala)
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: llenoInventario.width + 2 * pildoraLleno.holgura
                    height: llenoInventario.height + pildoraLleno.holgura
                    // A pill on one line; a rounded box when the words wrap.
                    radius: Math.min(height / 2, raiz.margen + 4)
                    color: Tema.ambarFondo
                    border.width: Math.max(1, Math.round(1.5 * raiz.escala))
                    border.color: Tema.ambar

                    Text {
                        id: llenoInventario
                        objectName: "llenoInventario"
                        anchors.centerIn: parent
                        width: Math.min(medidaLleno.implicitWidth, raiz.width - 2 * pildoraLleno.holgura)
                        text: "Lleno: espera"
                        textFormat: Text.PlainText
                        color: Tema.ambar
                        font.family: Tema.letra
                        font.pixelSize: raiz.tamTexto
                        font.weight: Font.DemiBold
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
    }
}
