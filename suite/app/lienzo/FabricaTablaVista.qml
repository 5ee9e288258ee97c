import QtQuick
import UlmaveraSuite

// The table that a "vistaTabla" block of the Laboratorio carries under it. A
// file of its own, without bound components: in this Qt the block's loader
// cannot build a component bound to the canvas file that would declare it.
// The canvas screen that declares it hands itself over, for the table's
// model and for its history requests.
QtObject {
    id: fabrica

    required property var pantalla

    // Unbound (see above): the id of this file resolves at run time, though the
    // linter takes it for an unqualified name.
    // qmllint disable unqualified

    readonly property Component tabla: Component {
        TablaVista {
            pantalla: fabrica.pantalla
        }
    }
}
