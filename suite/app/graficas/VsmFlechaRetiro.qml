pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// The withdrawal arrow that leaves a supermarket: an arc of 290° around the
// centre of the largest square of the box, clockwise from one o'clock, with a
// solid head pointing into the gap at the top.
Item {
    id: retiro
    objectName: "vsmFlechaRetiro"

    property var vista: undefined
    property string titulo: ""

    readonly property real lado: Math.max(8, Math.min(retiro.width, retiro.height))
    readonly property int grosor: Math.max(3, Math.round(retiro.lado / 14))
    // Leaves one and a half strokes between the arc's outer edge and the square.
    readonly property real radio: (retiro.lado - 2 * retiro.grosor) / 2 - retiro.grosor
    // Up to a 12 px square the radius is 0 or less: such a circle has no
    // direction to point the head along, so nothing at all is drawn.
    readonly property bool dibujable: retiro.radio > 0
    readonly property real centroX: retiro.width / 2
    readonly property real centroY: retiro.height / 2
    readonly property real inicio: -60
    readonly property real barrido: 290
    readonly property real fin: (retiro.inicio + retiro.barrido) * Math.PI / 180
    readonly property real puntaX: retiro.centroX + retiro.radio * Math.cos(retiro.fin)
    readonly property real puntaY: retiro.centroY + retiro.radio * Math.sin(retiro.fin)
    readonly property real tx: -Math.sin(retiro.fin)
    readonly property real ty: Math.cos(retiro.fin)
    readonly property real largoPunta: Math.max(10, retiro.lado * 0.3)
    readonly property real anchoPunta: retiro.largoPunta * 0.9

    implicitWidth: 96
    implicitHeight: 96

    // Smoothed by the window's multisampling (Qt 6.4 has no curve renderer).
    Shape {
        objectName: "flechaRetiro"
        anchors.fill: parent
        visible: retiro.dibujable

        ShapePath {
            strokeColor: Tema.texto
            strokeWidth: retiro.grosor
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: retiro.centroX
                centerY: retiro.centroY
                radiusX: retiro.radio
                radiusY: retiro.radio
                startAngle: retiro.inicio
                sweepAngle: retiro.barrido
            }
        }
    }

    // Its base lies across the tangent at the arc's end, its tip ahead along it.
    Shape {
        objectName: "puntaRetiro"
        anchors.fill: parent
        visible: retiro.dibujable

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: Tema.texto
            startX: retiro.puntaX - retiro.ty * retiro.anchoPunta / 2
            startY: retiro.puntaY + retiro.tx * retiro.anchoPunta / 2
            PathLine { x: retiro.puntaX + retiro.tx * retiro.largoPunta; y: retiro.puntaY + retiro.ty * retiro.largoPunta }
            PathLine { x: retiro.puntaX + retiro.ty * retiro.anchoPunta / 2; y: retiro.puntaY - retiro.tx * retiro.anchoPunta / 2 }
            PathLine { x: retiro.puntaX - retiro.ty * retiro.anchoPunta / 2; y: retiro.puntaY + retiro.tx * retiro.anchoPunta / 2 }
        }
    }
}
