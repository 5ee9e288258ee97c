import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The information arrow from (x1, y1) to (x2, y2) in its own box: a zigzag
// for an electronic flow, straight for a manual one, with a small head.
Item {
    id: info
    objectName: "vsmFlechaInfo"

    property real x1: 0
    property real y1: info.height / 2
    property real x2: info.width
    property real y2: info.height / 2
    property bool electronica: false

    Canvas {
        id: trazoInfo
        objectName: "trazoInfo"

        // Everything the drawing reads: a theme changed while shown repaints it too.
        readonly property string firma: `${trazoInfo.width} ${trazoInfo.height} ${info.x1} ${info.y1} ${info.x2} `
                                        + `${info.y2} ${info.electronica} ${Tema.texto}`

        anchors.fill: parent
        onFirmaChanged: trazoInfo.requestPaint()
        onPaint: {
            const c = getContext("2d");
            c.reset();
            const dx = info.x2 - info.x1;
            const dy = info.y2 - info.y1;
            const largo = Math.sqrt(dx * dx + dy * dy);
            if (largo <= 0)
                return;
            const ux = dx / largo;
            const uy = dy / largo;
            const punta = Math.min(14, largo / 2);
            const finX = info.x2 - ux * punta;
            const finY = info.y2 - uy * punta;
            c.strokeStyle = Tema.texto;
            c.fillStyle = Tema.texto;
            c.lineWidth = 2;
            c.beginPath();
            c.moveTo(info.x1, info.y1);
            if (info.electronica) {
                // A zigzag in the middle third.
                const mx = (info.x1 + finX) / 2;
                const my = (info.y1 + finY) / 2;
                const t = Math.min(8, largo / 6);
                c.lineTo(mx - ux * t, my - uy * t);
                c.lineTo(mx - uy * t, my + ux * t);
                c.lineTo(mx + uy * t, my - ux * t);
                c.lineTo(mx + ux * t, my + uy * t);
            }
            c.lineTo(finX, finY);
            c.stroke();
            c.beginPath();
            c.moveTo(info.x2, info.y2);
            c.lineTo(finX - uy * punta / 2, finY + ux * punta / 2);
            c.lineTo(finX + uy * punta / 2, finY - ux * punta / 2);
            c.closePath();
            c.fill();
        }
    }
}
