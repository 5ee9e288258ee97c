import QtQuick
import QtQuick.Controls
import Ulmavera.Comun

// The tip of a tool, a field or a label of a bar: the one rule every tip of a
// bar follows. A tool hidden (its section changed, its bar folded, its loader
// let it go) keeps reporting hovered in this Qt, and a tip whose tool goes
// while it shows stays drawn: so the tip shows only while its tool is on
// screen under the pointer, goes at once when the tool hides, and is closed
// before it is destroyed. Its text is plain text: a label may come from the
// base or the settings file.
ToolTip {
    id: ayuda

    // The tool it speaks for: the item it is declared in.
    property Item herramienta: ayuda.parent as Item
    // Any kind of tool: a control, or a plain item with a HoverHandler.
    readonly property var cualquiera: ayuda.herramienta
    // Whether the pointer is over the tool: the tool's own hovered, or a
    // HoverHandler's where the tool has none.
    property bool encima: ayuda.cualquiera !== null && ayuda.cualquiera.hovered === true
    // Whether the tip has something to say now (a label cut short, say).
    property bool hace: true

    visible: ayuda.herramienta !== null && ayuda.herramienta.visible && ayuda.encima && ayuda.hace
             && ayuda.text !== ""
    palette: Tema.paleta
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo
    // Gone as soon as its tool goes: a fade still under way when the tool is
    // destroyed would leave it drawn.
    exit: null

    contentItem: Text {
        text: ayuda.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: ayuda.font
        color: ayuda.palette.toolTipText
    }

    Component.onDestruction: ayuda.close()
}
