import QtQuick

// A label measured as a control draws it: a hidden text that follows the
// control's font (bind `font` to it). A call to measure inside a binding
// keeps the width of the font it first saw, narrower than the label, which
// then wraps or elides.
Text {
    // Rounded up: a label given exactly its fractional width elides or wraps.
    readonly property real ancho: Math.ceil(implicitWidth) + 1

    visible: false
    textFormat: Text.PlainText
}
