import QtQuick
import Ulmavera.Comun

// Laid over a section's content: violet while the local base is chosen, so
// that work on the test base is never taken for work on production. It is
// disabled and takes no pointer input: every click reaches the content.
Rectangle {
    id: borde

    property string base: "produccion"
    readonly property bool local: borde.base === "local"

    enabled: false
    color: "transparent"
    border.width: borde.local ? Tema.aroFoco : 0
    border.color: borde.local ? Tema.violeta : "transparent"
}
