import QtQuick

// A straight stroke with round ends from (x1, y1) to (x2, y2) in the parent's
// coordinates. Small marks of the controls (the tick, the drop-down arrow) are
// drawn with these rather than Qt Quick Shapes: the software renderer of
// Shapes in this Qt loses track of its node when a popup leaves the window and
// comes back, and then crashes on the next repaint.
Rectangle {
    id: trazo

    property real x1
    property real y1
    property real x2
    property real y2
    property real grosor: Tema.bordeFuerte

    x: x1 - grosor / 2
    y: y1 - grosor / 2
    width: Math.hypot(x2 - x1, y2 - y1) + grosor
    height: grosor
    radius: grosor / 2
    antialiasing: true
    transform: Rotation {
        origin.x: trazo.grosor / 2
        origin.y: trazo.grosor / 2
        angle: Math.atan2(trazo.y2 - trazo.y1, trazo.x2 - trazo.x1) * 180 / Math.PI
    }
}
