// What the Qt Quick tests that look at whole screens share: every theme as a
// row, and the layout check of a screen drawn in one of them.
.pragma library

function filasDeTemas(Tema) {
    return Tema.nombres.map(n => ({ tag: n, tema: n }));
}

// Draws `item` in the theme `tema` and fails the test with every text that
// spills out of its box, is cut, overlaps another or reads poorly. The picture
// is kept as `nombre`_`tema`.png when ULMAVERA_CAPTURAS names a folder.
function revisar(caso, revision, Tema, item, nombre, tema) {
    Tema.nombre = tema;
    revision.pedirCuadro(item);
    caso.waitForRendering(item);
    const problemas = revision.revisar(item, { apagados: [Tema.textoApagado], nombre: nombre + "_" + tema });
    caso.verify(problemas.length === 0, "\n" + problemas.join("\n"));
}
