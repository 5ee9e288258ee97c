import QtQuick
import UlmaveraSuite

// The screens of Estructura de la base, compiled and made only when the section
// is first shown.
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
        Item {
            Loader {
                anchors.fill: parent
                active: Sesion.estructura !== null
                sourceComponent: EstructuraContenido {
                    modelo: Sesion.estructura
                    estado: piezas.marco.estadoEstructura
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
            estado: piezas.marco.estadoEstructura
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
            modelo: Sesion.estructura
            estado: piezas.marco.estadoEstructura
        }
    }
    readonly property Component herramientasHoja: Component {
        HojaHerramientas {
            estado: piezas.marco.estadoEstructura
        }
    }
}
