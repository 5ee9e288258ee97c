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
        // The open tab is made in a turn of its own, after the one that made
        // the section's models: together they held the window longer than a
        // person waits without noticing. It is made whole in that turn: a
        // tab made over several frames kept the layouts and the people sheet
        // that a frame drawn meanwhile had caught half made.
        Loader {
            id: carga

            property bool aSuTurno: false

            active: Sesion.cuentas !== null && carga.aSuTurno
            sourceComponent: AdContenido {
                estado: piezas.marco.estadoAd
            }

            // A QML Timer of 0 ms never fires in this Qt.
            Timer {
                interval: 1
                running: true
                onTriggered: carga.aSuTurno = true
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
