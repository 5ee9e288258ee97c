import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The screens of Estructura de la base, compiled and made only when the section
// is first shown.
QtObject {
    readonly property Component contenido: Component {
        Item {
            Loader {
                anchors.fill: parent
                active: Sesion.estructura !== null
                sourceComponent: EstructuraContenido {
                    id: pantallaEstructura
                    // Loaded inside the content area: the frame is found by walking up.
                    readonly property var marco: {
                        let p = pantallaEstructura.parent;
                        while (p && p.objectName !== "marco")
                            p = p.parent;
                        return p;
                    }
                    modelo: Sesion.estructura
                    estado: pantallaEstructura.marco ? pantallaEstructura.marco.estadoEstructura : null
                }
            }
            AvisoSeccion {
                objectName: "estructuraSinBase"
                anchors.fill: parent
                visible: Sesion.estructura === null
                texto: Sesion.estadoEmpresa
            }
        }
    }
    readonly property Component hoja: Component {
        HojaContenido {
            id: pantallaHoja
            // Loaded inside the content area: the frame is found by walking up.
            readonly property var marco: {
                let p = pantallaHoja.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            estado: pantallaHoja.marco ? pantallaHoja.marco.estadoEstructura : null
        }
    }
    readonly property Component opciones: Component {
        Loader {
            active: Sesion.estructura !== null
            sourceComponent: EstructuraOpciones {
                modelo: Sesion.estructura
            }
        }
    }
    readonly property Component herramientas: Component {
        EstructuraHerramientas {
            id: herramientasEstructura
            // Loaded inside the tool bar: the frame is found by walking up.
            readonly property var marco: {
                let p = herramientasEstructura.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            modelo: Sesion.estructura
            estado: herramientasEstructura.marco ? herramientasEstructura.marco.estadoEstructura : null
        }
    }
    readonly property Component herramientasHoja: Component {
        HojaHerramientas {
            id: herramientasHoja
            // Loaded inside the tool bar: the frame is found by walking up.
            readonly property var marco: {
                let p = herramientasHoja.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            estado: herramientasHoja.marco ? herramientasHoja.marco.estadoEstructura : null
        }
    }
}
