import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The TV-board cards of Dashboards, compiled and made only when they are first
// shown (or the board is maximised).
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property MarcoOficina marco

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
