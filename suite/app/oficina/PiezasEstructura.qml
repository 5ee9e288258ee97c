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
            id: sitio

            readonly property bool conModelo: Sesion.estructura !== null

            onConModeloChanged: piezas.ponerDiagrama(sitio)
            Component.onCompleted: piezas.ponerDiagrama(sitio)

            AvisoSeccion {
                objectName: "estructuraSinBase"
                anchors.fill: parent
                visible: Sesion.estructura === null
                texto: Sesion.estadoEmpresa
            }
        }
    }
    // The diagram outlives its place in the frame for as long as the
    // section's model lives: a plant's is thousands of items, and destroying
    // them held the window a quarter of a second whenever another icon was
    // chosen. Away from the frame it has no window, so it neither draws nor
    // takes keys; it keeps its view for the next visit.
    property Item diagrama: null
    readonly property var modeloDiagrama: Sesion.estructura
    readonly property Component fabricaDiagrama: Component {
        EstructuraContenido {
            anchors.fill: parent
            modelo: Sesion.estructura
            estado: piezas.marco.estadoEstructura
        }
    }
    function ponerDiagrama(sitio: Item): void {
        if (!Sesion.estructura)
            return;
        // Owned by the frame, which lives as long as these pieces, and
        // placed in the frame's content area from the start.
        if (!piezas.diagrama)
            piezas.diagrama = piezas.fabricaDiagrama.createObject(piezas.marco, { parent: sitio }) as Item;
        else
            piezas.diagrama.parent = sitio;
    }
    // A model let go (a logout, another base) takes its diagram with it.
    onModeloDiagramaChanged: {
        if (piezas.diagrama && !piezas.modeloDiagrama) {
            piezas.diagrama.destroy();
            piezas.diagrama = null;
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
