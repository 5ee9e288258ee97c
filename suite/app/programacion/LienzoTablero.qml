import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import UlmaveraSuite
import Ulmavera.Comun

// The endless canvas of the dashboard editor: the grid, the saved lines and
// the one being dragged, the blocks and frames, and the buttons that frame
// the view. Every gesture goes to the editor, which keeps the state.
Item {
    id: lienzo

    // The editor whose blocks it draws and whose gestures it forwards.
    required property var editor
    // The layer of blocks and the area it moves in: the editor places the
    // view through them.
    readonly property alias capa: capa
    readonly property alias fondo: fondo

    focus: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Lienzo del dashboard"
    Accessible.description: "Tab recorre los bloques; Espacio o Intro elige uno; Supr lo borra."

    Keys.onDeletePressed: lienzo.editor.borrarElegido()
    // Only the canvas's own Tab: one from the go-to buttons inside
    // it goes on along the window's chain.
    Keys.onTabPressed: evento => {
        evento.accepted = lienzo.activeFocus;
        if (lienzo.activeFocus)
            lienzo.editor.tabular("", (evento.modifiers & Qt.ShiftModifier) === 0);
    }
    Keys.onBacktabPressed: evento => {
        evento.accepted = lienzo.activeFocus;
        if (lienzo.activeFocus)
            lienzo.editor.tabular("", false);
    }
    Keys.onPressed: evento => {
        lienzo.editor.focoPorPuntero = false;
        evento.accepted = false;
    }
    onActiveFocusChanged: {
        if (!lienzo.activeFocus)
            lienzo.editor.focoPorPuntero = false;
    }
    onWidthChanged: {
        if (lienzo.editor.encuadrePendiente)
            lienzo.editor.pedirVistaInicial();
    }
    onHeightChanged: {
        if (lienzo.editor.encuadrePendiente)
            lienzo.editor.pedirVistaInicial();
    }

    Rectangle {
        id: fondo
        objectName: "fondoDashboards"
        anchors.fill: parent
        color: Tema.escenario
        clip: true
        onWidthChanged: lienzo.editor.actualizarCajaVista()
        onHeightChanged: lienzo.editor.actualizarCajaVista()

        RejillaLienzo {
            capa: lienzo.capa
            area: fondo
            pasoBase: lienzo.editor.pasoRejilla
        }

        Item {
            id: zona
            anchors.fill: parent

            DragHandler {
                id: paneo
                property point origen

                target: null
                acceptedButtons: Qt.RightButton | Qt.MiddleButton
                cursorShape: Qt.ClosedHandCursor
                onActiveChanged: {
                    if (paneo.active)
                        paneo.origen = Qt.point(capa.x, capa.y);
                }
                onCentroidChanged: {
                    if (!paneo.active)
                        return;
                    lienzo.editor.ponerCapa(paneo.origen.x + paneo.centroid.scenePosition.x - paneo.centroid.scenePressPosition.x,
                                         paneo.origen.y + paneo.centroid.scenePosition.y - paneo.centroid.scenePressPosition.y,
                                         capa.scale);
                }
            }
            // One step per event, whatever its size. A vertical
            // handler does not hear a purely sideways scroll, which
            // has no upward delta and steps out: the second hears it.
            WheelHandler {
                target: null
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: evento => lienzo.editor.hacerZoom(point.position, evento.angleDelta.y > 0)
            }
            WheelHandler {
                target: null
                orientation: Qt.Horizontal
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: evento => {
                    if (evento.angleDelta.y === 0)
                        lienzo.editor.hacerZoom(point.position, false);
                }
            }
            // The blocks above take their own taps first; this one
            // hears them too and leaves the choice alone there.
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: (punto) => {
                    lienzo.editor.focoPorPuntero = true;
                    lienzo.forceActiveFocus();
                    if (!lienzo.editor.hayBloqueEn(punto.scenePosition))
                        lienzo.editor.elegido = "";
                }
            }
        }

        Item {
            id: capa
            objectName: "capaDashboards"
            transformOrigin: Item.TopLeft

            onXChanged: {
                if (!lienzo.editor.moviendoCapa)
                    lienzo.editor.actualizarCajaVista();
            }
            onYChanged: {
                if (!lienzo.editor.moviendoCapa)
                    lienzo.editor.actualizarCajaVista();
            }
            onScaleChanged: {
                if (!lienzo.editor.moviendoCapa)
                    lienzo.editor.actualizarCajaVista();
            }

            // The saved lines, above the frames and below the blocks.
            // Each follows only the two blocks it joins.
            Repeater {
                model: lienzo.editor.cables
                // qmllint disable unqualified
                LineaGuardada {
                    editor: lienzo.editor
                    z: 1
                }
                // qmllint enable unqualified
            }
            // Never left out: it must not vanish under the pointer.
            CableTablero {
                id: lineaNueva
                objectName: "lineaNueva"
                readonly property var bloqueDe: {
                    lienzo.editor.versionBloques;
                    return lienzo.editor.lineaActiva ? lienzo.editor.bloques[lienzo.editor.lineaDe] ?? null : null;
                }
                z: 4
                punteada: true
                visible: lineaNueva.bloqueDe !== null
                x1: lineaNueva.bloqueDe ? lineaNueva.bloqueDe.x + lineaNueva.bloqueDe.width : 0
                y1: lineaNueva.bloqueDe ? lienzo.editor.yPin(lineaNueva.bloqueDe, lineaNueva.bloqueDe.indiceSalida(lienzo.editor.lineaPinDe)) : 0
                x2: lienzo.editor.lineaX
                y2: lienzo.editor.lineaY
                color: lienzo.editor.colorTipo(lienzo.editor.lineaTipo)
                flujo: lienzo.editor.lineaTipo === "flujo"
                info: lienzo.editor.lineaTipo === "info"
            }

            Repeater {
                model: lienzo.editor.modelo ? lienzo.editor.modelo.nodos : null
                // The delegates reach the editor by its id.
                // qmllint disable unqualified
                delegate: DelegateChooser {
                    role: "esMarco"
                    DelegateChoice {
                        roleValue: true
                        MarcoPagina {
                            editor: lienzo.editor
                        }
                    }
                    DelegateChoice {
                        NodoTablero {
                            editor: lienzo.editor
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    // Inside the canvas's edge: outside it would fall on the panels.
    Rectangle {
        objectName: "aroLienzo"
        anchors.fill: parent
        z: 5
        visible: lienzo.activeFocus && !lienzo.editor.focoPorPuntero
        color: "transparent"
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }

    Text {
        objectName: "lienzoVacio"
        anchors.centerIn: parent
        width: parent.width - 64
        visible: lienzo.editor.abierto && lienzo.editor.registroVacio
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: "Agrega bloques desde la izquierda. Empieza con una Tabla."
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
    }

    BotonesMarcos {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Tema.rejilla * 4
        z: 10
        visible: lienzo.editor.abierto
        editor: lienzo.editor
    }
}
