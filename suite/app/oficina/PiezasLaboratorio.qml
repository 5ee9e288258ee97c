import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The Laboratorio's screens, compiled and made only when the section is first
// shown. Its three pieces exist only while the session holds the simulations;
// they share the Laboratorio's own canvas state.
QtObject {
    readonly property Component contenido: Component {
        Loader {
            active: Sesion.simulacion !== null
            sourceComponent: LaboratorioContenido {
                id: contenidoLab
                readonly property var marco: {
                    let p = contenidoLab.parent;
                    while (p && p.objectName !== "marco")
                        p = p.parent;
                    return p;
                }
                estado: contenidoLab.marco ? contenidoLab.marco.estadoLaboratorio : null
                practica: Sesion.practica
                lineaPracticaAbierta: contenidoLab.marco ? contenidoLab.marco.lineaPracticaAbierta : false
                onAlternarLineaPractica: contenidoLab.marco.lineaPracticaAbierta = !contenidoLab.marco.lineaPracticaAbierta
            }
        }
    }
    readonly property Component opciones: Component {
        LienzoOpciones {
            id: paletaLab
            readonly property var marco: {
                let p = paletaLab.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            lienzo: Sesion.simulacion
            estado: paletaLab.marco ? paletaLab.marco.estadoLaboratorio : null
        }
    }
    readonly property Component herramientas: Component {
        LaboratorioHerramientas {
            modelo: Sesion.simulacion
        }
    }
}
