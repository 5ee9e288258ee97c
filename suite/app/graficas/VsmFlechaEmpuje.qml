import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The push arrow, pointing right, filling its box and centred in its height:
// a plain body and head until the striped drawing lands here.
Item {
    id: empuje
    objectName: "vsmFlechaEmpuje"

    property bool animada: false
    property var vista: undefined
    property string titulo: ""

    readonly property real largoPunta: Math.min(empuje.width / 2, empuje.height * 0.7)

    Rectangle {
        x: 0
        width: Math.max(0, empuje.width - empuje.largoPunta)
        height: empuje.height / 2
        anchors.verticalCenter: parent.verticalCenter
        color: Tema.texto
    }
    Canvas {
        id: puntaEmpuje
        objectName: "puntaEmpuje"

        // Everything the drawing reads: a theme changed while shown repaints it too.
        readonly property string firma: `${puntaEmpuje.width} ${puntaEmpuje.height} ${Tema.texto}`

        x: empuje.width - empuje.largoPunta
        width: empuje.largoPunta
        height: empuje.height
        onFirmaChanged: puntaEmpuje.requestPaint()
        onPaint: {
            const c = getContext("2d");
            c.reset();
            c.fillStyle = Tema.texto;
            c.beginPath();
            c.moveTo(0, 0);
            c.lineTo(width, height / 2);
            c.lineTo(0, height);
            c.closePath();
            c.fill();
        }
    }
}
