import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// Administración's screens, compiled and made only when the section is first
// shown. The three pieces exist only while the session holds the section's
// models for this user; each gets the frame's one state.
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property MarcoOficina marco

    readonly property Component contenido: Component {
        Loader {
            active: Sesion.cuentas !== null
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
