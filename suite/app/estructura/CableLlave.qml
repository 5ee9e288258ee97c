import QtQuick
import Ulmavera.Comun

// One foreign key as a curve from the row of the key column to the column (or
// header) it references, with the arrowhead at the key column: the data flow
// from the referenced table towards it. The screen computes the ends; the
// cable only draws, in the coordinates of the layer it stands on.
//
// Drawn on a Canvas rather than with Qt Quick Shapes: the software renderer
// of Shapes in this Qt loses its node when a popup leaves the window and
// comes back, and then crashes on the next repaint; a canvas is an image to
// the scene graph and its painter antialiases the curve in either renderer.
Item {
    id: cable

    property real x1: 0
    property real y1: 0
    property real x2: 0
    property real y2: 0
    property int salida: 1
    property bool mismoLado: false
    property color color: Tema.gris
    // The zoom of the layer, so that the picture is drawn at the size it is
    // seen and a zoomed diagram keeps sharp curves.
    property real escalaDibujo: 1

    readonly property real grosor: 2
    readonly property real largoFlecha: 10
    readonly property real d: cable.mismoLado ? 50 : Math.max(40, Math.abs(cable.x2 - cable.x1) / 2)
    readonly property real c1x: cable.x1 + cable.salida * cable.d
    readonly property real c1y: cable.y1
    readonly property real c2x: cable.x2 + (cable.mismoLado ? cable.salida : -cable.salida) * cable.d
    readonly property real c2y: cable.y2
    readonly property real baseFlechaX: cable.x1 + cable.salida * cable.largoFlecha
    readonly property var flecha: [Qt.point(cable.x1, cable.y1), Qt.point(cable.baseFlechaX, cable.y1 - 5),
                                   Qt.point(cable.baseFlechaX, cable.y1 + 5)]

    // A cubic Bézier stays inside the hull of its four points; the margin
    // holds the stroke's half width and the antialiased edge.
    readonly property real margen: cable.grosor + 2
    readonly property real izquierda: Math.min(cable.x1, cable.x2, cable.c1x, cable.c2x, cable.baseFlechaX) - cable.margen
    readonly property real arriba: Math.min(cable.y1 - 5, cable.y2) - cable.margen
    readonly property real derecha: Math.max(cable.x1, cable.x2, cable.c1x, cable.c2x, cable.baseFlechaX) + cable.margen
    readonly property real abajo: Math.max(cable.y1 + 5, cable.y2) + cable.margen
    // An image larger than this per side costs more than it shows.
    readonly property real escala: Math.max(0.05, Math.min(cable.escalaDibujo,
        4096 / Math.max(1, cable.derecha - cable.izquierda, cable.abajo - cable.arriba)))

    // The point of the curve at t (0 at the key column, 1 at the other end).
    function punto(t: real): point {
        const u = 1 - t;
        const a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        return Qt.point(a * cable.x1 + b * cable.c1x + c * cable.c2x + e * cable.x2,
                        a * cable.y1 + b * cable.c1y + c * cable.c2y + e * cable.y2);
    }

    Canvas {
        id: dibujo
        objectName: "dibujoCable"

        // The colour enters by its channels: turning the colour itself into
        // text calls a method on its value, which this Qt may reach after the
        // cable is gone while a diagram is torn down, and crash.
        readonly property string firma: `${cable.x1} ${cable.y1} ${cable.x2} ${cable.y2} ${cable.salida} `
                                        + `${cable.mismoLado} ${cable.color.r} ${cable.color.g} ${cable.color.b} `
                                        + `${cable.color.a} ${cable.escala}`

        x: cable.izquierda
        y: cable.arriba
        width: Math.ceil((cable.derecha - cable.izquierda) * cable.escala)
        height: Math.ceil((cable.abajo - cable.arriba) * cable.escala)
        scale: 1 / cable.escala
        transformOrigin: Item.TopLeft
        antialiasing: true
        onFirmaChanged: dibujo.requestPaint()

        onPaint: {
            const ctx = dibujo.getContext("2d");
            ctx.reset();
            ctx.setTransform(cable.escala, 0, 0, cable.escala, -cable.izquierda * cable.escala,
                             -cable.arriba * cable.escala);
            ctx.lineWidth = cable.grosor;
            ctx.strokeStyle = cable.color;
            ctx.fillStyle = cable.color;
            ctx.beginPath();
            ctx.moveTo(cable.x1, cable.y1);
            ctx.bezierCurveTo(cable.c1x, cable.c1y, cable.c2x, cable.c2y, cable.x2, cable.y2);
            ctx.stroke();
            const f = cable.flecha;
            ctx.beginPath();
            ctx.moveTo(f[0].x, f[0].y);
            ctx.lineTo(f[1].x, f[1].y);
            ctx.lineTo(f[2].x, f[2].y);
            ctx.closePath();
            ctx.fill();
        }
    }
}
