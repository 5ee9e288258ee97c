import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// What a block and a page of the canvas share: the node's roles, the place
// the editor's live move puts them at, the keys that choose them and walk
// the canvas, and their registration with the editor, which reads them by
// node id. A tap or a key changes nothing by itself: the editor owns every
// call to the model.
Rectangle {
    id: pieza
    objectName: "nodo_" + pieza.nodoId

    required property var model
    required property string nodoId
    required property string tipo
    required property string titulo
    required property var params
    required property var entradas
    required property var salidas
    required property var vista
    required property string error
    required property bool visual
    required property string categoria
    required property var editor

    readonly property real xModelo: pieza.model.x
    readonly property real yModelo: pieza.model.y
    readonly property real wModelo: pieza.model.w
    readonly property real hModelo: pieza.model.h
    // The editor goes before its delegates when its section is left: until
    // then every reading of it falls back on its rest values.
    readonly property int altoEncabezado: pieza.editor?.altoEncabezado ?? 40
    readonly property bool elegido: pieza.editor?.elegido === pieza.nodoId
    readonly property bool enGrupo: (pieza.editor?.grupoIds ?? []).indexOf(pieza.nodoId) >= 0
    readonly property bool cambiaTamano: pieza.editor?.tamanoId === pieza.nodoId

    x: pieza.enGrupo ? pieza.xModelo + pieza.editor.grupoDx : pieza.xModelo
    y: pieza.enGrupo ? pieza.yModelo + pieza.editor.grupoDy : pieza.yModelo

    // Not a control, so it says what it is; Tab reaches it through the
    // editor, which walks the blocks even when they are out of view.
    Accessible.role: Accessible.Button
    Accessible.description: pieza.elegido ? "Elegido" : ""
    Accessible.focusable: true
    Accessible.onPressAction: pieza.editor?.elegir(pieza.nodoId)
    Keys.onTabPressed: evento => {
        evento.accepted = true;
        pieza.editor?.tabular(pieza.nodoId, (evento.modifiers & Qt.ShiftModifier) === 0);
    }
    Keys.onBacktabPressed: evento => {
        evento.accepted = true;
        pieza.editor?.tabular(pieza.nodoId, false);
    }
    Keys.onSpacePressed: pieza.editor?.elegir(pieza.nodoId)
    Keys.onReturnPressed: pieza.editor?.elegir(pieza.nodoId)
    Keys.onEnterPressed: pieza.editor?.elegir(pieza.nodoId)

    Component.onCompleted: pieza.editor.registrar(pieza.nodoId, pieza)
    Component.onDestruction: {
        if (pieza.editor)
            pieza.editor.quitar(pieza.nodoId, pieza);
    }
}
