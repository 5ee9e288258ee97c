import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The dots behind the canvas. Painted only when its step, its size or the
// theme's lightness changes; panning moves it by less than a step.
Canvas {
    id: rejilla
    objectName: "rejillaDashboards"

    // The layer of blocks it follows, and the area it covers.
    required property Item capa
    required property Item area
    required property real pasoBase

    readonly property real paso: {
        let p = rejilla.pasoBase * rejilla.capa.scale;
        while (p < 14)
            p *= 2;
        return p;
    }
    readonly property bool claro: Tema.claro
    readonly property color punto: Tema.bordeSuave
    // How many times it painted: panning must not add to it.
    property int pintadas: 0

    x: (((rejilla.capa.x % rejilla.paso) + rejilla.paso) % rejilla.paso) - rejilla.paso
    y: (((rejilla.capa.y % rejilla.paso) + rejilla.paso) % rejilla.paso) - rejilla.paso
    width: rejilla.area.width + 2 * rejilla.paso
    height: rejilla.area.height + 2 * rejilla.paso
    renderStrategy: Canvas.Cooperative

    onPasoChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onClaroChanged: requestPaint()
    onPaint: {
        rejilla.pintadas++;
        const ctx = getContext("2d");
        ctx.reset();
        ctx.fillStyle = rejilla.punto;
        for (let j = 0; j * rejilla.paso <= rejilla.height; ++j) {
            for (let i = 0; i * rejilla.paso <= rejilla.width; ++i)
                ctx.fillRect(i * rejilla.paso - 1, j * rejilla.paso - 1, 2, 2);
        }
    }
}
