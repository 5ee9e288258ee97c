pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// One flow arrow of a page, brought to the screen with the page's scale: a
// striped push arrow when it has room for a body, a withdrawal arrow for a
// supermarket whatever the room, else only a solid head.
Item {
    id: raiz

    // {de, a, por, x, w, centro, alto} in frame units.
    property var flecha: ({})
    property real escala: 0
    property bool animada: false
    property bool retiro: false
    property real largoVisible: 0
    property real altoVisible: 0

    readonly property bool conCuerpo: raiz.width >= 1.2 * raiz.height
    readonly property real anchoPunta: Math.min(raiz.width, raiz.height * 0.7)
    readonly property real altoPunta: Math.min(raiz.height, raiz.anchoPunta * 1.4)

    objectName: "flecha_" + raiz.flecha.de + "_" + raiz.flecha.a
    x: raiz.flecha.x * raiz.escala
    width: raiz.flecha.w * raiz.escala
    height: Math.max(raiz.altoVisible, raiz.flecha.alto * raiz.escala)
    y: raiz.flecha.centro * raiz.escala - raiz.height / 2
    visible: raiz.width >= raiz.largoVisible

    VsmFlechaEmpuje {
        objectName: "empuje"
        anchors.fill: parent
        visible: raiz.conCuerpo && !raiz.retiro
        animada: raiz.animada
    }

    VsmFlechaRetiro {
        objectName: "retiro_" + raiz.flecha.de + "_" + raiz.flecha.a
        visible: raiz.retiro
        width: Math.min(raiz.width, raiz.height)
        height: width
        anchors.centerIn: parent
    }

    // Qt 6.4 has no curve renderer for shapes: the edges are smoothed by
    // multisampling the layer.
    Shape {
        objectName: "puntaSola"
        visible: !raiz.conCuerpo && !raiz.retiro
        width: raiz.anchoPunta
        height: raiz.altoPunta
        anchors.centerIn: parent
        layer.enabled: visible
        layer.samples: 4

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: Tema.texto
            startX: 0
            startY: 0
            PathLine { x: raiz.anchoPunta; y: raiz.altoPunta / 2 }
            PathLine { x: 0; y: raiz.altoPunta }
            PathLine { x: 0; y: 0 }
        }
    }
}
