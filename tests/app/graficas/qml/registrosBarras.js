.pragma library
.import "registros.js" as R

// Bar records as the bar block shapes them, for the bar chart's own tests.

var marcado = R.marcado;

// One series of the given values, one category per value.
function unaSerie(categorias, valores) {
    return { tipo: "barras", categorias: categorias, series: [{ nombre: "Buenas", valores: valores }] };
}

// Two series over as many categories as the first has values.
function unaSerieDos(buenas, malas) {
    return {
        tipo: "barras",
        categorias: buenas.map((v, i) => "Estación " + (i + 1)),
        series: [{ nombre: "Buenas", valores: buenas }, { nombre: "Malas", valores: malas }]
    };
}

// Three categories and one series per name.
function conSeries(nombres) {
    return {
        tipo: "barras",
        categorias: ["Corte", "Doblez", "Pintura"],
        series: nombres.map((n, j) => ({ nombre: n, valores: [10 + j, 20 + j, 30 + j] }))
    };
}

var dosSeries = {
    tipo: "barras",
    categorias: ["Corte", "Doblez", "Pintura"],
    series: [{ nombre: "Buenas", valores: [120, 98.5, 40] }, { nombre: "Malas", valores: [3, null, 0] }],
    aviso: "Se muestran 3 de 3 categorías."
};

var cincoPorDos = {
    tipo: "barras",
    categorias: ["Corte", "Doblez", "Pintura", "Ensamble", "Empaque"],
    series: [
        { nombre: "Buenas", valores: [120, 98.5, 61, 77, 102] },
        { nombre: "Malas", valores: [3, 12, 0, 5, 2.5] }
    ]
};

var conMarcado = {
    tipo: "barras",
    categorias: [marcado, "Doblez"],
    series: [{ nombre: "Buenas", valores: [1, 2] }, { nombre: marcado, valores: [3, 4] }],
    aviso: marcado
};

// A horizontal record of n categories and m series with positive values.
function horizontal(n, m) {
    var categorias = [];
    for (var i = 0; i < n; ++i)
        categorias.push("Estación " + (i + 1));
    var series = [];
    for (var j = 0; j < m; ++j)
        series.push({ nombre: "Serie " + (j + 1), valores: categorias.map(function (c, k) { return 10 * (k + 1) + j; }) });
    return { tipo: "barras", orientacion: "horizontal", categorias: categorias, series: series };
}

// A horizontal record of the given names and one series per list of values.
function horizontalCon(categorias, listas) {
    return {
        tipo: "barras", orientacion: "horizontal", categorias: categorias,
        series: listas.map(function (valores, j) { return { nombre: "Serie " + (j + 1), valores: valores }; })
    };
}
