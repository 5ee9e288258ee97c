import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// One line of the dashboard canvas, from an output (x1, y1) to an input or
// the pointer (x2, y2), in canvas units: it leaves to the right and enters
// from the left, an S when the input lies behind the output. Not a layer of
// its own: the window's multisampling smooths it, and a layer per line would
// cost a texture each. Synchronous, so that its ends follow a moved block in
// the same frame.
Shape {
    id: cable

    property real x1: 0
    property real y1: 0
    property real x2: 0
    property real y2: 0
    property color color: Tema.cian
    property bool flujo: false
    property bool info: false
    property bool punteada: false

    readonly property real tiro: Math.max(30, Math.abs(cable.x2 - cable.x1) / 2)
    // The curve lies within its four control points; the box needs nothing
    // else, so the editor can leave a line out without building its path.
    readonly property real cajaX: Math.min(cable.x1, cable.x2, cable.x2 - cable.tiro) - 4
    readonly property real cajaY: Math.min(cable.y1, cable.y2) - 4
    readonly property real cajaW: Math.max(cable.x1, cable.x2, cable.x1 + cable.tiro) + 4 - cable.cajaX
    readonly property real cajaH: Math.abs(cable.y2 - cable.y1) + 8

    asynchronous: false

    ShapePath {
        strokeColor: cable.color
        strokeWidth: cable.flujo ? 5 : cable.info ? 3.5 : 2.5
        strokeStyle: cable.punteada || cable.info ? ShapePath.DashLine : ShapePath.SolidLine
        dashPattern: cable.info && !cable.punteada ? [6, 3] : [4, 3]
        capStyle: ShapePath.RoundCap
        fillColor: "transparent"
        startX: cable.x1
        startY: cable.y1

        PathCubic {
            x: cable.x2
            y: cable.y2
            control1X: cable.x1 + cable.tiro
            control1Y: cable.y1
            control2X: cable.x2 - cable.tiro
            control2Y: cable.y2
        }
    }
}
