import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The circular withdrawal arrow: an arc of 290 degrees with a head, centred
// in its box.
Item {
    id: retiro
    objectName: "vsmFlechaRetiro"

    property var vista: undefined
    property string titulo: ""

    Canvas {
        id: trazoRetiro
        objectName: "trazoRetiro"

        // Everything the drawing reads: a theme changed while shown repaints it too.
        readonly property string firma: `${trazoRetiro.width} ${trazoRetiro.height} ${Tema.texto}`

        anchors.fill: parent
        onFirmaChanged: trazoRetiro.requestPaint()
        onPaint: {
            const c = getContext("2d");
            c.reset();
            const lado = Math.min(width, height);
            if (lado <= 4)
                return;
            const grosor = Math.max(2, lado / 10);
            const r = lado / 2 - grosor * 1.5;
            const cx = width / 2;
            const cy = height / 2;
            const inicio = -Math.PI / 2 + (35 * Math.PI / 180);
            const fin = inicio + (290 * Math.PI / 180);
            c.strokeStyle = Tema.texto;
            c.fillStyle = Tema.texto;
            c.lineWidth = grosor;
            c.beginPath();
            c.arc(cx, cy, r, inicio, fin, false);
            c.stroke();
            // The head at the end of the arc, along its tangent.
            const ex = cx + r * Math.cos(fin);
            const ey = cy + r * Math.sin(fin);
            const tx = -Math.sin(fin);
            const ty = Math.cos(fin);
            const nx = Math.cos(fin);
            const ny = Math.sin(fin);
            const p = grosor * 1.6;
            c.beginPath();
            c.moveTo(ex + tx * p * 1.5, ey + ty * p * 1.5);
            c.lineTo(ex + nx * p, ey + ny * p);
            c.lineTo(ex - nx * p, ey - ny * p);
            c.closePath();
            c.fill();
        }
    }
}
