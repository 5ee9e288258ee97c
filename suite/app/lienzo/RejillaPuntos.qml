import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The dot grid behind the canvas. It belongs to the screen, not to the
// canvas: it neither pans nor zooms, so it is painted only when its size or
// the lightness of the theme changes, never while the view moves.
Canvas {
    id: rejilla

    readonly property bool claro: Tema.claro
    readonly property color punto: Tema.bordeSuave

    renderStrategy: Canvas.Cooperative
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onClaroChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        ctx.fillStyle = rejilla.punto;
        for (let y = 9; y < rejilla.height; y += 18) {
            for (let x = 9; x < rejilla.width; x += 18)
                ctx.fillRect(x, y, 1.5, 1.5);
        }
    }
}
