import QtQuick
import UlmaveraSuite

// Administración's screens, compiled and made only when the section is first
// shown. The three pieces exist only while the session holds the section's
// models for this user; each gets the frame's one state.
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
        // The open tab is made over the frames that follow, not in the turn
        // that made the section's models: together they held the window
        // longer than a person waits without noticing.
        Loader {
            active: Sesion.cuentas !== null
            asynchronous: true
            sourceComponent: AdContenido {
                estado: piezas.marco.estadoAd
            }
        }
    }
    readonly property Component opciones: Component {
        AdOpciones {
            estado: piezas.marco.estadoAd
        }
    }
    readonly property Component herramientas: Component {
        AdHerramientas {
            estado: piezas.marco.estadoAd
        }
    }
}
