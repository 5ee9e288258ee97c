import QtQuick

// The drag that moves a piece of the canvas: a block by its header, a page
// by its title strip (with the charts it holds). It chooses the piece first.
ArrastreEditor {
    id: arrastre

    required property var editor
    // The block or page it moves: its nodoId and whether it is a page.
    required property var pieza

    enabled: arrastre.editor?.puedeEditar ?? false
    cursorShape: Qt.SizeAllCursor
    onEmpezado: {
        arrastre.editor.elegir(arrastre.pieza.nodoId);
        arrastre.editor.empezarMover(arrastre.pieza.nodoId, arrastre.pieza.esMarco);
    }
    onMovido: (desde, hasta) => arrastre.editor.seguirMover(desde, hasta)
    onSoltado: arrastre.editor.terminarMover()
    onCancelado: arrastre.editor?.cancelarMover()
}
