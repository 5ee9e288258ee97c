import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The TV-board cards of Dashboards, compiled and made only when they are first
// shown (or the board is maximised).
QtObject {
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
            id: herramientas
            // Loaded inside the tool bar: the frame is found by walking up.
            readonly property var marco: {
                let p = herramientas.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            tablero: Sesion.tablero
            onMaximizar: {
                if (herramientas.marco)
                    herramientas.marco.tableroMaximizado = true;
            }
        }
    }
}
