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

            Component.onCompleted: {
                piezas.sitio = sitio;
                piezas.ponerDiagrama();
            }
            Component.onDestruction: {
                if (piezas.sitio === sitio)
                    piezas.sitio = null;
            }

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
    // takes keys; it keeps its view for the next visit. It is made the first
    // time the frame shows it, and is fitted at that showing.
    property Item sitio: null
    property EstructuraContenido diagrama: null
    readonly property var modeloDiagrama: Sesion.estructura
    readonly property Component fabricaDiagrama: Component {
        EstructuraContenido {
            anchors.fill: parent
            estado: piezas.marco.estadoEstructura
        }
    }
    // A new diagram is made in a turn of its own: the turn that shows the
    // section also takes the previous section's screens apart, and the turn
    // that lets a model go starts taking its diagram apart; both together
    // held the window too long.
    readonly property Timer turnoDiagrama: Timer {
        interval: 1
        onTriggered: piezas.crearDiagrama()
    }
    function hayLugar(): bool {
        // A place the frame's loader already let go is no place.
        return !!piezas.modeloDiagrama && !!piezas.sitio && !!piezas.sitio.parent;
    }
    function ponerDiagrama(): void {
        if (piezas.diagrama && piezas.diagrama.modelo !== piezas.modeloDiagrama)
            piezas.soltarDiagrama();
        if (!piezas.hayLugar())
            return;
        if (piezas.diagrama)
            piezas.diagrama.parent = piezas.sitio;
        else
            piezas.turnoDiagrama.restart();
    }
    // Owned by the frame, which lives as long as these pieces, and placed in
    // the frame's content area from the start.
    function crearDiagrama(): void {
        if (piezas.diagrama || !piezas.hayLugar())
            return;
        piezas.diagrama = piezas.fabricaDiagrama.createObject(piezas.marco, {
            parent: piezas.sitio, modelo: piezas.modeloDiagrama
        }) as EstructuraContenido;
    }
    // A model let go (a logout, another base) takes its diagram with it, out
    // of sight at once (it covers itself) and destroyed a part per turn. It
    // stays in the window meanwhile: leaving it would free the nodes of all
    // its cards in one turn.
    function soltarDiagrama(): void {
        const viejo = piezas.diagrama;
        piezas.diagrama = null;
        viejo.objectName = "";
        viejo.desarmado.connect(() => viejo.destroy());
        viejo.desarmar();
    }
    onModeloDiagramaChanged: piezas.ponerDiagrama()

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
