.pragma library

// Table-view records of any size, shaped as the block writes them: text and
// figure columns, and the row number in the last column so that a test can
// tell which row it sees.
function larga(renglones, columnas) {
    var nombres = [];
    for (var c = 0; c < columnas; ++c)
        nombres.push("col" + c);
    var filas = new Array(renglones);
    for (var i = 0; i < renglones; ++i) {
        var fila = new Array(columnas);
        for (var k = 0; k < columnas; ++k)
            fila[k] = k === columnas - 1 ? i : k % 2 === 0 ? "Estación " + (i % 13) : i * 0.37;
        filas[i] = fila;
    }
    return { tipo: "tabla", columnas: nombres, titulos: [], formatos: [], renglones: filas };
}
