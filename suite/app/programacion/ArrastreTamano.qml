import QtQuick

// The drag on a corner that resizes a chart or a page, from the size it
// has when the drag begins. It chooses the piece first.
ArrastreEditor {
    id: arrastre

    required property var editor
    required property var pieza

    enabled: arrastre.editor?.puedeEditar ?? false
    cursorShape: Qt.SizeFDiagCursor
    onEmpezado: {
        arrastre.editor.elegir(arrastre.pieza.nodoId);
        arrastre.editor.empezarTamano(arrastre.pieza.nodoId, arrastre.pieza.width, arrastre.pieza.height);
    }
    onMovido: (desde, hasta) => arrastre.editor.seguirTamano(desde, hasta)
    onSoltado: arrastre.editor.terminarTamano()
    onCancelado: arrastre.editor?.cancelarTamano()
}
