import QtQuick
import UlmaveraSuite

// The table that a "vistaTabla" block of the Laboratorio carries under it. A
// file of its own, without bound components: in this Qt the block's loader
// cannot build a component bound to the canvas file that would declare it.
// The table finds its canvas screen by walking up.
QtObject {
    readonly property Component tabla: Component {
        TablaVista {}
    }
}
