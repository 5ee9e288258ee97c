pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// The push arrow of a value-stream map, pointing right and filling its box: a
// striped body under an outline and a solid head. While `animada` the stripes
// travel towards the head; one number moves them all, so a page full of
// moving arrows creates nothing and rebuilds no head per frame.
Item {
    id: empuje
    objectName: "vsmFlechaEmpuje"

    property var vista: undefined
    property string titulo: ""
    property bool animada: false

    readonly property real grueso: Math.max(8, Math.min(empuje.height * 0.5, 32))
    readonly property real largoPunta: Math.min(empuje.width * 0.45, empuje.grueso * 1.3)
    readonly property real altoPunta: Math.min(empuje.height, empuje.grueso * 2)
    readonly property real paso: Math.round(empuje.grueso * 1.2)
    readonly property int grosor: Math.max(2, Math.round(empuje.grueso / 10))
    // How far the stripes are shifted, 0 to one period: the strip's own
    // position, so a moving frame evaluates no binding.
    property alias desfase: franjas.x
    // Whether the stripes are moving now; read by whoever measures a page.
    readonly property bool moviendo: movimiento.running

    implicitWidth: 120
    implicitHeight: 48

    // The body reaches under the head by one outline width, so the head hides
    // the outline's right edge and the body opens into it.
    Item {
        id: cuerpo
        objectName: "cuerpoFlecha"
        x: 0
        y: (empuje.height - empuje.grueso) / 2
        width: Math.max(0, empuje.width - empuje.largoPunta + empuje.grosor)
        height: empuje.grueso
        clip: true

        // Half a period of spare stripe on the left, so any offset from 0 to
        // one period still covers the whole body. The stripes stand still in
        // a strip that the offset moves: one position per frame, not one
        // binding per stripe.
        Item {
            id: franjas
            objectName: "franjasFlecha"
            width: cuerpo.width
            height: cuerpo.height

            Repeater {
                model: Math.ceil(cuerpo.width / empuje.paso) + 1

                Rectangle {
                    required property int index
                    objectName: "franja_" + index
                    x: index * empuje.paso - empuje.paso / 2
                    width: empuje.paso / 2
                    height: cuerpo.height
                    color: Tema.texto
                }
            }
        }

        Rectangle {
            objectName: "contornoFlecha"
            anchors.fill: parent
            color: "transparent"
            border.width: empuje.grosor
            border.color: Tema.texto
        }
    }

    // Qt 6.4 has no curve renderer: the window's multisampling, set once at
    // start-up, smooths the edges, so no shape needs a layer of its own.
    Shape {
        objectName: "puntaFlecha"
        x: empuje.width - empuje.largoPunta
        y: (empuje.height - empuje.altoPunta) / 2
        width: empuje.largoPunta
        height: empuje.altoPunta

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: Tema.texto
            startX: 0
            startY: 0
            PathLine { x: empuje.largoPunta; y: empuje.altoPunta / 2 }
            PathLine { x: 0; y: empuje.altoPunta }
            PathLine { x: 0; y: 0 }
        }
    }

    // The pattern repeats every period, so the jump back to 0 is not seen.
    // Hidden arrows (this one or any parent) cost no animation time.
    NumberAnimation {
        id: movimiento
        target: empuje
        property: "desfase"
        from: 0
        to: empuje.paso
        duration: 1400
        loops: Animation.Infinite
        running: empuje.animada && empuje.visible
    }
}
