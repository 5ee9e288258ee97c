// What the Qt Quick tests that look at whole screens share: every theme as a
// row, and the layout check of a screen drawn in one of them.
.pragma library

function filasDeTemas(Tema) {
    return Tema.nombres.map(n => ({ tag: n, tema: n }));
}

// Draws `item` in the theme `tema` and fails the test with every text that
// spills out of its box, is cut, overlaps another text or a control, or reads
// poorly, every main action that is not wholly in view, and every essential
// text that is shortened. `marcas` (optional) names by objectName more main
// actions and essential texts, each of which must be on screen:
// { principales: ["guardar"], esenciales: ["meta*"] }. The picture is kept as
// `nombre`_`tema`.png when ULMAVERA_CAPTURAS names a folder.
function revisar(caso, revision, Tema, item, nombre, tema, marcas) {
    Tema.nombre = tema;
    revision.pedirCuadro(item);
    caso.waitForRendering(item);
    const opciones = Object.assign({ apagados: [Tema.textoApagado], nombre: nombre + "_" + tema }, marcas ?? {});
    const problemas = revision.revisar(item, opciones);
    caso.verify(problemas.length === 0, "\n" + problemas.join("\n"));
}
