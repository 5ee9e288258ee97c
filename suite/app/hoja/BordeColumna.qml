import QtQuick
import Ulmavera.Comun

// The grip on the right edge of a column header: a drag sets the column's
// width, a double click fits it to its longest text. Widths live in the
// sheet's view only (its own width map, read by its column-width provider).
Item {
    id: borde

    // The sheet's view: columnWidth, setColumnWidth (into its width map) and
    // forceLayout.
    required property var tabla
    required property int columna
    required property var hoja
    property int anchoMinimo: 40
    property real anchoInicio: 0
    property real xInicio: 0
    property real ultimoToque: 0

    // The drag on this item keeps the tap recogniser from ever seeing a
    // second tap, so the double click is counted here by the clock.
    function tocar(ahora: real): void {
        if (borde.ultimoToque > 0 && ahora - borde.ultimoToque <= Application.styleHints.mouseDoubleClickInterval) {
            borde.ultimoToque = 0;
            borde.ajustar();
        } else {
            borde.ultimoToque = ahora;
        }
    }

    function ajustar(): void {
        if (!borde.hoja)
            return;
        const w = borde.hoja.anchoTexto(borde.columna, Qt.font({ family: Application.font.family,
                                                                  pixelSize: Tema.tamAtajo }));
        if (w > 0) {
            borde.tabla.setColumnWidth(borde.columna, w);
            borde.tabla.forceLayout();
        }
    }

    objectName: "bordeColumna_" + borde.columna
    anchors.right: parent ? parent.right : undefined
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    width: 8

    HoverHandler {
        cursorShape: Qt.SplitHCursor
    }
    DragHandler {
        id: arrastre
        target: null
        yAxis.enabled: false
        onActiveChanged: {
            if (arrastre.active) {
                borde.anchoInicio = borde.tabla.columnWidth(borde.columna);
                borde.xInicio = arrastre.centroid.scenePressPosition.x;
            }
        }
        onCentroidChanged: {
            if (!arrastre.active)
                return;
            borde.tabla.setColumnWidth(borde.columna,
                                       Math.max(borde.anchoMinimo,
                                                borde.anchoInicio + arrastre.centroid.scenePosition.x - borde.xInicio));
            borde.tabla.forceLayout();
        }
    }
    TapHandler {
        onTapped: borde.tocar(Date.now())
    }
}
