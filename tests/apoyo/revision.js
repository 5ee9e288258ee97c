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

// Waits until `item` is drawn as it stands. waitForRendering alone waits for
// the window's next frame, and where nothing is left to draw none comes: it
// gave up only after its five seconds, for every screen that was already up.
function dibujado(caso, revision, item) {
    revision.pedirCuadro(item);
    caso.waitForRendering(item);
}

// A label the screen may cut short reads whole all the same: on screen, or,
// when it is cut, in the tool tip `ayuda` that the pointer over `sobre` opens.
// `entero` is the whole text.
function enteroOAlPasar(caso, sobre, etiqueta, ayuda, entero) {
    caso.compare(etiqueta.text, entero);
    if (!etiqueta.truncated)
        return;
    caso.mouseMove(sobre, sobre.width / 2, sobre.height / 2);
    caso.tryVerify(() => ayuda.visible, 2000, "«" + entero + "» se corta y no se lee entero al pasar");
    caso.compare(ayuda.text, entero);
    caso.compare(ayuda.contentItem.text, entero);
}

// A label the screen may give a shorter form reads whole all the same: it is
// never cut, it is `entero` or a shorter form of it no shorter than `corto`,
// and when it is not `entero` the tool tip `ayuda` that the pointer over
// `sobre` opens says `entero`.
function formaOAlPasar(caso, sobre, etiqueta, ayuda, entero, corto) {
    caso.verify(!etiqueta.truncated, "«" + etiqueta.text + "» se corta");
    caso.verify(entero.startsWith(etiqueta.text) && etiqueta.text.length >= corto.length,
                "«" + etiqueta.text + "» no es una forma de «" + entero + "»");
    if (etiqueta.text === entero)
        return;
    caso.mouseMove(sobre, sobre.width / 2, sobre.height / 2);
    caso.tryVerify(() => ayuda.visible, 2000, "«" + entero + "» se acorta y no se lee entero al pasar");
    caso.compare(ayuda.text, entero);
}
