import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// One cable of the canvas, from an output pin (x1, y1) to an input pin
// (x2, y2), in the canvas layer's coordinates, so it thickens with the zoom.
// It leaves and enters horizontally. No layer: the software renderer's Shapes
// node inside a multisampled layer is what broke when a popup left the window;
// a plain Shape is painted straight onto the frame, and the window's own
// multisampling smooths it on the graphics card. It takes no pointer events:
// a cable is removed from its input pin.
Shape {
    id: cable

    property real x1
    property real y1
    property real x2
    property real y2
    property color color: Tema.cian
    readonly property real tirante: Math.max(40, Math.abs(cable.x2 - cable.x1) / 2)

    ShapePath {
        strokeColor: cable.color
        strokeWidth: 2
        fillColor: "transparent"
        startX: cable.x1
        startY: cable.y1

        PathCubic {
            x: cable.x2
            y: cable.y2
            control1X: cable.x1 + cable.tirante
            control1Y: cable.y1
            control2X: cable.x2 - cable.tirante
            control2Y: cable.y2
        }
    }
}
