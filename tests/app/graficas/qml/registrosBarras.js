.pragma library

// Bar records as the bar block shapes them, for the bar chart's own tests.

var marcado = "<img src=\"http://127.0.0.1:9/fuga.png\"><b>negrita</b> & <i>más</i>";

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
