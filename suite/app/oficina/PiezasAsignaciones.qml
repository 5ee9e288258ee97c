import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The screens of Asignaciones, compiled and made only when they are first
// shown. The canvas pieces share the canvas state the frame keeps.
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property MarcoOficina marco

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
