import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The Laboratorio's screens, compiled and made only when the section is first
// shown. Its three pieces exist only while the session holds the simulations;
// they share the Laboratorio's own canvas state.
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property MarcoOficina marco

    readonly property Component contenido: Component {
        Loader {
            active: Sesion.simulacion !== null
            sourceComponent: LaboratorioContenido {
                estado: piezas.marco.estadoLaboratorio
                practica: Sesion.practica
                lineaPracticaAbierta: piezas.marco.lineaPracticaAbierta
                onAlternarLineaPractica: piezas.marco.lineaPracticaAbierta = !piezas.marco.lineaPracticaAbierta
            }
        }
    }
    readonly property Component opciones: Component {
        LienzoOpciones {
            lienzo: Sesion.simulacion
            estado: piezas.marco.estadoLaboratorio
        }
    }
    readonly property Component herramientas: Component {
        LaboratorioHerramientas {
            modelo: Sesion.simulacion
        }
    }
}
