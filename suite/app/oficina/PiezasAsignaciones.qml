import QtQuick
import UlmaveraSuite

// The screens of Asignaciones, compiled and made only when they are first
// shown. The canvas pieces share the canvas state the frame keeps.
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property var marco

    // The frame's loaders build these components, and in this Qt a loader of
    // another file refuses a bound one: they stay unbound, and reach the frame
    // through this object's id, which resolves at run time but which qmllint
    // takes for an unqualified name.
    // qmllint disable unqualified

    readonly property Component solicitudes: Component {
        Item {
            Loader {
                anchors.fill: parent
                active: Sesion.solicitudes !== null
                sourceComponent: SolicitudesContenido {}
            }
            AvisoSeccion {
                objectName: "solicitudesSinBase"
                anchors.fill: parent
                visible: Sesion.solicitudes === null
                texto: Sesion.estadoEmpresa
            }
        }
    }
    readonly property Component carpetas: Component {
        Loader {
            active: Sesion.lienzo !== null
            sourceComponent: CarpetasContenido {
                estado: piezas.marco.estadoLienzo
                lienzo: piezas.marco.lienzoModelo
                onPedirNueva: piezas.marco.asistenteProgramacion.abrirNueva()
                onAbrir: (programacion) => piezas.marco.abrirProgramacion(programacion)
            }
        }
    }
    readonly property Component lienzo: Component {
        Loader {
            active: Sesion.lienzo !== null
            sourceComponent: LienzoContenido {
                estado: piezas.marco.estadoLienzo
            }
        }
    }
    readonly property Component opciones: Component {
        LienzoOpciones {
            estado: piezas.marco.estadoLienzo
        }
    }
    readonly property Component herramientas: Component {
        LogisticaHerramientas {
            estado: piezas.marco.estadoLienzo
            lienzo: piezas.marco.lienzoModelo
        }
    }
}
