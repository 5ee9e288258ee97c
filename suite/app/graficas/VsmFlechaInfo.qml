pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// The information arrow of a value-stream map from (x1, y1) to (x2, y2), in its
// own coordinates: straight for manual information, a lightning zigzag for
// electronic information, a solid head at the end. The shape carries the
// meaning, never the colour. A page gives every such arrow the whole page, so
// nothing here is layered: the edges are smoothed by the window's samples.
Item {
    id: info
    objectName: "vsmFlechaInfo"

    property var vista: undefined
    property string titulo: ""
    property bool electronica: false
    // Bindings on the size until the user sets them: left to right at mid-height.
    property real x1: 0
    property real y1: info.height / 2
    property real x2: info.width
    property real y2: info.height / 2

    readonly property int grosor: 3
    readonly property real largo: Math.max(1, Math.sqrt((info.x2 - info.x1) * (info.x2 - info.x1)
                                                        + (info.y2 - info.y1) * (info.y2 - info.y1)))
    readonly property real ux: (info.x2 - info.x1) / info.largo
    readonly property real uy: (info.y2 - info.y1) / info.largo
    readonly property real largoPunta: Math.min(14, info.largo / 2)
    readonly property real anchoPunta: info.largoPunta * 0.8
    readonly property real largoCuerpo: Math.max(0, info.largo - info.largoPunta)
    readonly property real amplitud: Math.min(10, Math.max(3, info.largoCuerpo / 8))
    readonly property int quiebres: Math.max(3, Math.min(9, Math.floor(info.largoCuerpo / (info.amplitud * 2.4))))
    // The zigzag starts and ends on the axis and alternates sides at evenly
    // spaced stations, the first one to the right of travel.
    readonly property var puntos: {
        const lista = [info.punto(0, 0)];
        if (info.electronica) {
            for (let k = 1; k <= info.quiebres; ++k)
                lista.push(info.punto(info.largoCuerpo * k / (info.quiebres + 1), k % 2 === 1 ? info.amplitud : -info.amplitud));
        }
        lista.push(info.punto(info.largoCuerpo, 0));
        return lista;
    }

    // The head: its base across the body's end, its tip at (x2, y2).
    readonly property point baseDerecha: info.punto(info.largoCuerpo, info.anchoPunta / 2)
    readonly property point extremoPunta: info.punto(info.largo, 0)
    readonly property point baseIzquierda: info.punto(info.largoCuerpo, -info.anchoPunta / 2)

    // The point `t` along the arrow, moved `lado` to the right of travel.
    function punto(t: real, lado: real): point {
        return Qt.point(info.x1 + info.ux * t - info.uy * lado, info.y1 + info.uy * t + info.ux * lado);
    }

    implicitWidth: 200
    implicitHeight: 48

    Shape {
        objectName: "infoManual"
        anchors.fill: parent
        visible: !info.electronica

        ShapePath {
            strokeColor: Tema.texto
            strokeWidth: info.grosor
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathPolyline { path: info.electronica ? [] : info.puntos }
        }
    }

    Shape {
        objectName: "infoElectronica"
        anchors.fill: parent
        visible: info.electronica

        ShapePath {
            strokeColor: Tema.texto
            strokeWidth: info.grosor
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            PathPolyline { path: info.electronica ? info.puntos : [] }
        }
    }

    Shape {
        objectName: "puntaInfo"
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: Tema.texto
            startX: info.baseDerecha.x
            startY: info.baseDerecha.y
            PathLine { x: info.extremoPunta.x; y: info.extremoPunta.y }
            PathLine { x: info.baseIzquierda.x; y: info.baseIzquierda.y }
            PathLine { x: info.baseDerecha.x; y: info.baseDerecha.y }
        }
    }
}
