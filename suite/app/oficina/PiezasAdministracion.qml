import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// Administración's screens, compiled and made only when the section is first
// shown. The three pieces exist only while the session holds the section's
// models for this user; each gets the frame's one state.
QtObject {
    readonly property Component contenido: Component {
        Loader {
            active: Sesion.cuentas !== null
            sourceComponent: AdContenido {
                id: contenidoAd
                // Loaded inside the content area: the frame is found by walking up.
                readonly property var marco: {
                    let p = contenidoAd.parent;
                    while (p && p.objectName !== "marco")
                        p = p.parent;
                    return p;
                }
                estado: contenidoAd.marco ? contenidoAd.marco.estadoAd : null
            }
        }
    }
    readonly property Component opciones: Component {
        AdOpciones {
            id: panelAd
            readonly property var marco: {
                let p = panelAd.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            estado: panelAd.marco ? panelAd.marco.estadoAd : null
        }
    }
    readonly property Component herramientas: Component {
        AdHerramientas {
            id: herramientasAd
            readonly property var marco: {
                let p = herramientasAd.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            estado: herramientasAd.marco ? herramientasAd.marco.estadoAd : null
        }
    }
}
