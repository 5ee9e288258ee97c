import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The screens of Asignaciones, compiled and made only when they are first
// shown. The canvas pieces are loaded inside the frame's areas: each finds the
// frame by walking up, for the canvas state it shares with the others.
QtObject {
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
                id: carpetasMarco
                readonly property var marco: {
                    let p = carpetasMarco.parent;
                    while (p && p.objectName !== "marco")
                        p = p.parent;
                    return p;
                }
                estado: carpetasMarco.marco.estadoLienzo
                lienzo: carpetasMarco.marco.lienzoModelo
                onPedirNueva: carpetasMarco.marco.asistenteProgramacion.abrirNueva()
                onAbrir: (programacion) => carpetasMarco.marco.abrirProgramacion(programacion)
            }
        }
    }
    readonly property Component lienzo: Component {
        Loader {
            active: Sesion.lienzo !== null
            sourceComponent: LienzoContenido {
                id: lienzoMarco
                readonly property var marco: {
                    let p = lienzoMarco.parent;
                    while (p && p.objectName !== "marco")
                        p = p.parent;
                    return p;
                }
                estado: lienzoMarco.marco.estadoLienzo
            }
        }
    }
    readonly property Component opciones: Component {
        LienzoOpciones {
            id: paletaMarco
            readonly property var marco: {
                let p = paletaMarco.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            estado: paletaMarco.marco.estadoLienzo
        }
    }
    readonly property Component herramientas: Component {
        LogisticaHerramientas {
            id: barraLogistica
            readonly property var marco: {
                let p = barraLogistica.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            estado: barraLogistica.marco.estadoLienzo
            lienzo: barraLogistica.marco.lienzoModelo
        }
    }
}
