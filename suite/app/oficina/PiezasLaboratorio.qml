import QtQuick
import UlmaveraSuite

// The Laboratorio's screens, compiled and made only when the section is first
// shown. Its three pieces exist only while the session holds the simulations;
// they share the Laboratorio's own canvas state.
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
            estado: piezas.marco.estadoLaboratorio
        }
    }
}
