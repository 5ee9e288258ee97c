.pragma library

// View records as the dashboard engine shapes them, one or more per kind,
// with the messages, nulls, wrong types and markup a drawing must survive.
// Each row says what the dispatcher shows for it: `carga` the drawing loaded
// ("" for none), or `mensaje` with `esError` for a message. A new drawing adds
// its own rows here; every table test that loads through the dispatcher picks
// them up.

// A picture reference that a text read as markup would try to fetch.
var marcado = "<img src=\"http://127.0.0.1:9/fuga.png\"><b>negrita</b> & <i>más</i>";

var barras = {
    tipo: "barras",
    categorias: ["Corte", "Doblez", "", "Pintura"],
    series: [
        { nombre: "Buenas", valores: [120, 98.5, null, 40] },
        { nombre: "Malas", valores: [3, null, 0, Infinity] }
    ]
};

var barrasMoneda = {
    tipo: "barras",
    orientacion: "horizontal",
    categorias: ["Enero", "Febrero"],
    series: [{ nombre: "Ventas", valores: [2430000, 1250.5], textos: ["2,430,000.00", "1,250.50"] }],
    aviso: "Se muestran 50 de 120 categorías."
};

var tarjeta = { tipo: "tarjeta", valor: 1234.5, texto: "1,234.50", unidad: "pzas" };
var tarjetaPorcentaje = { tipo: "tarjeta", valor: 87.25, texto: "87.25 %", unidad: "", aviso: "3 renglones no tienen pareja en el catálogo." };
var tarjetaSinDatos = { tipo: "tarjeta", valor: null, texto: "", unidad: "pzas", falta: "Sin datos" };

var tabla = {
    tipo: "tabla",
    columnas: ["estacion", "buenas", "costo", "hora"],
    titulos: ["Estación", "Buenas", "Costo", "Hora"],
    formatos: ["texto", "numero", "moneda", ""],
    renglones: [
        ["E1", 120, "2,430,000.00", "2025-03-07T09:00:00"],
        ["E2", null, "0.00", "(imagen)"],
        [undefined, 7]
    ]
};

var galeria = {
    tipo: "galeria",
    grupos: [{
        nombre: "Color",
        opciones: [
            { llave: "rojo", titulo: "Rojo", detalle: "", valor: 12.5, imagen: "", elegida: true },
            { llave: "azul", titulo: "Azul", detalle: "Mate", valor: null, imagen: "", elegida: false }
        ]
    }],
    unidad: "$",
    sinElegir: []
};

var texto = { tipo: "texto", texto: "Línea de corte\nTurno matutino" };

var medidor = { tipo: "medidor", valor: 72, meta: 80, minimo: 0, maximo: 100, texto: "72", unidad: "%" };

var kanban = { tipo: "kanban", tarjetas: 6, maximo: 30, formula: "6 tarjetas × 5 = 30 piezas" };

var proceso = {
    tipo: "proceso", estacion: "E1", estadoCodigo: 1, estadoNombre: "En_operacion", estadoClase: "operacion",
    buenas: 120, malas: 3, cicloSeg: 42.5, oee: 81.2, cuello: true, senal: "PRODUCE", horaDato: "2025-03-07T09:00:00"
};

var inventario = { tipo: "inventario", piezas: 35, maximo: 30, lleno: true, aviso: "", simbolo: "supermercado", tarjetas: 6 };

var fabrica = { tipo: "fabrica", rol: "cliente", nombre: "Cliente final", demanda: 120, unidad: "" };
var control = { tipo: "control", nombre: "" };
var transporte = { tipo: "transporte", frecuencia: "2 veces por turno" };
var lineaTiempo = {
    tipo: "lineaTiempo",
    tramos: [
        { clase: "espera", titulo: "Inventario", valor: 1.5, unidad: "días" },
        { clase: "proceso", titulo: "Corte", valor: 42, unidad: "s" }
    ],
    totalEspera: "1.5 días", totalProceso: "42 s", etiquetaEspera: "Espera"
};

// Every kind once, with what the dispatcher loads for it.
var porTipo = [
    { tag: "barras", vista: barras, carga: "GraficaBarras" },
    { tag: "barras horizontal en moneda", vista: barrasMoneda, carga: "GraficaBarras" },
    { tag: "proceso", vista: proceso, carga: "VsmProceso" },
    { tag: "inventario", vista: inventario, carga: "VsmInventario" },
    { tag: "kanban", vista: kanban, carga: "formulaKanban", formula: "6 tarjetas × 5 = 30 piezas" },
    { tag: "fábrica", vista: fabrica, carga: "VsmFabrica" },
    { tag: "control", vista: control, carga: "VsmControl" },
    { tag: "transporte", vista: transporte, carga: "VsmTransporte" },
    { tag: "línea de tiempo", vista: lineaTiempo, carga: "VsmLineaTiempo" },
    { tag: "tarjeta", vista: tarjeta, carga: "GraficaTarjeta" },
    { tag: "tarjeta en porcentaje con aviso", vista: tarjetaPorcentaje, carga: "GraficaTarjeta" },
    { tag: "tabla", vista: tabla, carga: "GraficaTabla" },
    { tag: "galería", vista: galeria, carga: "GraficaGaleria" },
    { tag: "texto", vista: texto, carga: "GraficaTexto" },
    { tag: "medidor", vista: medidor, carga: "GraficaMedidor" }
];

// Records that are not what they should be.
var raros = [
    { tag: "sin registro", vista: undefined, carga: "" },
    { tag: "nulo", vista: null, carga: "" },
    { tag: "vacío", vista: ({}), carga: "" },
    { tag: "un texto", vista: "tarjeta", carga: "" },
    { tag: "un número", vista: 42, carga: "" },
    { tag: "una lista", vista: ["tarjeta"], carga: "" },
    { tag: "tipo desconocido", vista: { tipo: "marco" }, carga: "" },
    { tag: "tipo con mayúscula", vista: { tipo: "Barras" }, carga: "" },
    { tag: "tipo nulo", vista: { tipo: null }, carga: "" },
    { tag: "tipo número", vista: { tipo: 7 }, carga: "" },
    { tag: "kanban sin fórmula", vista: { tipo: "kanban" }, carga: "formulaKanban", formula: "" },
    { tag: "mensajes vacíos cuentan como ausentes", vista: { tipo: "tarjeta", error: "", falta: "" }, carga: "GraficaTarjeta" },
    { tag: "mensajes nulos cuentan como ausentes", vista: { tipo: "tarjeta", error: null, falta: null, texto: "5" }, carga: "GraficaTarjeta" }
];

// Records that carry a message: shown by the dispatcher, no drawing.
var mensajes = [
    { tag: "falta", vista: { tipo: "barras", falta: "Elige una opción" }, mensaje: "Elige una opción", esError: false },
    { tag: "error", vista: { tipo: "kanban", error: "Faltan datos del kanban." }, mensaje: "Faltan datos del kanban.", esError: true },
    { tag: "el error gana a la falta", vista: { tipo: "barras", error: "Estas columnas vienen de bloques distintos. Primero únelas, por ejemplo con Combinar.", falta: "Falta conectar el Eje X" },
      mensaje: "Estas columnas vienen de bloques distintos. Primero únelas, por ejemplo con Combinar.", esError: true },
    { tag: "falta 0 se muestra", vista: { tipo: "tarjeta", falta: 0 }, mensaje: "0", esError: false },
    { tag: "error numérico", vista: { tipo: "tarjeta", error: 12 }, mensaje: "12", esError: true },
    { tag: "falta de tarjeta con campos", vista: tarjetaSinDatos, mensaje: "Sin datos", esError: false },
    { tag: "falta sin tipo", vista: { falta: "Falta conectar una tabla" }, mensaje: "Falta conectar una tabla", esError: false },
    { tag: "falta con marcado", vista: { tipo: "texto", falta: marcado }, mensaje: marcado, esError: false },
    { tag: "error con marcado", vista: { tipo: "tarjeta", error: marcado }, mensaje: marcado, esError: true }
];

// One record per drawing whose texts are markup: drawn literally, no request.
var conMarcado = [
    { tag: "barras con marcado", vista: { tipo: "barras", categorias: [marcado], series: [{ nombre: marcado, valores: [1] }], aviso: marcado }, carga: "GraficaBarras" },
    { tag: "tarjeta con marcado", vista: { tipo: "tarjeta", valor: 1, texto: marcado, unidad: marcado, aviso: marcado }, carga: "GraficaTarjeta" },
    { tag: "texto con marcado", vista: { tipo: "texto", texto: marcado }, carga: "GraficaTexto" },
    { tag: "kanban con marcado", vista: { tipo: "kanban", formula: marcado }, carga: "formulaKanban", formula: marcado },
    { tag: "tabla con marcado", vista: { tipo: "tabla", columnas: [marcado], titulos: [marcado], formatos: [""], renglones: [[marcado]] }, carga: "GraficaTabla" },
    { tag: "galería con marcado", vista: { tipo: "galeria", grupos: [{ nombre: marcado, opciones: [{ llave: marcado, titulo: marcado, detalle: marcado, valor: null, imagen: "", elegida: false }] }], unidad: marcado, sinElegir: [marcado] }, carga: "GraficaGaleria" },
    { tag: "medidor con marcado", vista: { tipo: "medidor", valor: 1, meta: null, minimo: 0, maximo: 2, texto: marcado, unidad: marcado }, carga: "GraficaMedidor" },
    { tag: "proceso con marcado", vista: { tipo: "proceso", estacion: marcado, estadoNombre: marcado, buenas: 1, malas: 0, cicloSeg: null, oee: null, cuello: false, senal: "", horaDato: "" }, carga: "VsmProceso" },
    { tag: "inventario con marcado", vista: { tipo: "inventario", piezas: null, maximo: null, lleno: false, aviso: marcado, simbolo: "triangulo", tarjetas: null }, carga: "VsmInventario" },
    { tag: "fábrica con marcado", vista: { tipo: "fabrica", rol: "proveedor", nombre: marcado, demanda: null, unidad: marcado }, carga: "VsmFabrica" },
    { tag: "control con marcado", vista: { tipo: "control", nombre: marcado }, carga: "VsmControl" },
    { tag: "transporte con marcado", vista: { tipo: "transporte", frecuencia: marcado }, carga: "VsmTransporte" },
    { tag: "línea de tiempo con marcado", vista: { tipo: "lineaTiempo", tramos: [{ clase: "espera", titulo: marcado, valor: 1, unidad: marcado }], totalEspera: marcado, totalProceso: marcado, etiquetaEspera: marcado }, carga: "VsmLineaTiempo" }
];

// Every row above with a unique tag, for the tables that take them all.
function todas() {
    return porTipo.concat(raros, mensajes, conMarcado).map(function (f) {
        return Object.assign({ carga: "", mensaje: "", esError: false }, f);
    });
}
