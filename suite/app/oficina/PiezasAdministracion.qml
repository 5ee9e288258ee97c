import QtQuick
import UlmaveraSuite

// Administración's screens, compiled and made only when the section is first
// shown. The screen exists only while the session holds the section's models
// for this user; each piece gets the frame's one state.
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
        // The place the frame gives the section; the screen itself is the
        // pieces' own, made and let go below.
        Item {
            id: sitio

            Component.onCompleted: {
                piezas.sitio = sitio;
                piezas.ponerPantalla();
            }
            // The frame's loader takes its place out of the window at once
            // and destroys it a turn later.
            onParentChanged: piezas.ponerPantalla()
            Component.onDestruction: {
                if (piezas.sitio === sitio) {
                    piezas.sitio = null;
                    piezas.ponerPantalla();
                }
            }
        }
    }
    // The open tab is made in a turn of its own, after the one that made the
    // section's models or showed the section: together they held the window
    // longer than a person waits without noticing. It is made whole in that
    // turn: a tab made over several frames kept the layouts and the people
    // sheet that a frame drawn meanwhile had caught half made.
    //
    // The screen is not the frame's loader's: a loader destroys what it let
    // go in one piece, and a plant's permissions grid and people sheet held
    // the window a tenth of a second on the way to another section. Let go
    // (another section, a logout), it leaves the window at once and is taken
    // apart over the turns that follow: its tab first, then the rest.
    property Item sitio: null
    property AdContenido pantalla: null
    readonly property bool hayModelos: Sesion.cuentas !== null
    readonly property Component fabricaPantalla: Component {
        AdContenido {
            anchors.fill: parent
            estado: piezas.marco.estadoAd
        }
    }
    readonly property Timer turnoPantalla: Timer {
        // A QML Timer of 0 ms never fires in this Qt.
        interval: 1
        onTriggered: piezas.crearPantalla()
    }
    function hayLugar(): bool {
        // A place the frame's loader already let go is no place.
        return piezas.hayModelos && !!piezas.sitio && !!piezas.sitio.parent;
    }
    function ponerPantalla(): void {
        if (piezas.pantalla && !piezas.hayLugar())
            piezas.soltarPantalla();
        if (piezas.hayLugar() && !piezas.pantalla)
            piezas.turnoPantalla.restart();
    }
    function crearPantalla(): void {
        if (piezas.pantalla || !piezas.hayLugar())
            return;
        piezas.pantalla = piezas.fabricaPantalla.createObject(piezas.marco, { parent: piezas.sitio }) as AdContenido;
    }
    function soltarPantalla(): void {
        const vieja = piezas.pantalla;
        piezas.pantalla = null;
        vieja.parent = null;
        vieja.desarmar();
    }
    onHayModelosChanged: piezas.ponerPantalla()
    readonly property Component opciones: Component {
        AdOpciones {
            estado: piezas.marco.estadoAd
        }
    }
    readonly property Component herramientas: Component {
        AdHerramientas {
            estado: piezas.marco.estadoAd
        }
    }
}
