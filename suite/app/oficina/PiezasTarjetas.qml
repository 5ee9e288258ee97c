import QtQuick
import UlmaveraSuite

// The TV-board cards of Dashboards, compiled and made only when they are first
// shown (or the board is maximised).
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property var marco

    // The frame's loaders build these components, and in this Qt a loader of
    // another file refuses a bound one: they stay unbound, and reach the frame
    // through this object's id, which resolves at run time but which qmllint
    // takes for an unqualified name.
    // qmllint disable unqualified

    readonly property Component contenido: Component {
        TableroView {}
    }
    readonly property Component opciones: Component {
        TableroOpciones {
            tablero: Sesion.tablero
        }
    }
    readonly property Component herramientas: Component {
        TableroHerramientas {
            tablero: Sesion.tablero
            onMaximizar: piezas.marco.tableroMaximizado = true
        }
    }
}
