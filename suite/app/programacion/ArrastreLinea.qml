import QtQuick

// The drag of a line from a pin: where it starts is the place's own call
// (a new line from an output, a saved one off its input); the rest of the
// way goes to the editor alike.
ArrastreEditor {
    id: arrastre

    required property var editor

    cursorShape: Qt.CrossCursor
    onMovido: (desde, hasta) => arrastre.editor.moverLinea(hasta)
    onSoltado: arrastre.editor.soltarLinea()
    onCancelado: arrastre.editor?.cancelarLinea()
}
