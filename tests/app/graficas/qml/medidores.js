.pragma library

// Gauge records as the evaluator shapes them, and hand-made ones it never
// sends, with what the gauge writes for each: the figure, the unit, the goal
// text (empty without one), the bar's turn, the two labels, the arc's share
// and the name a screen reader hears.
var registros = [
    { tag: "con meta y unidad", titulo: "OEE de la línea",
      vista: { tipo: "medidor", valor: 72, meta: 80, minimo: 0, maximo: 100, texto: "72", unidad: "%" },
      cifra: "72", unidad: "%", meta: "Meta: 80 %", giro: -90 + 180 * 0.8, minimo: "0", maximo: "100", fraccion: 0.72,
      accesible: "OEE de la línea: 72 %. Meta: 80 %" },
    { tag: "el texto del registro manda", vista: { tipo: "medidor", valor: 87.456, meta: null, minimo: 0, maximo: 100, texto: "87.5", unidad: "" },
      cifra: "87.5", unidad: "", meta: "", minimo: "0", maximo: "100", fraccion: 0.87456, accesible: "87.5" },
    { tag: "sin texto: dos decimales", vista: { tipo: "medidor", valor: 87.456, minimo: 0, maximo: 100, texto: "" },
      cifra: "87.46", unidad: "", meta: "", minimo: "0", maximo: "100", fraccion: 0.87456, accesible: "87.46" },
    { tag: "ni texto ni valor", vista: { tipo: "medidor", minimo: 0, maximo: 100, unidad: "pzas" },
      cifra: "—", unidad: "pzas", meta: "", minimo: "0", maximo: "100", fraccion: 0, accesible: "— pzas" },
    { tag: "valor en el mínimo: sin arco", vista: { tipo: "medidor", valor: 20, minimo: 20, maximo: 40, texto: "20" },
      cifra: "20", unidad: "", meta: "", minimo: "20", maximo: "40", fraccion: 0, accesible: "20" },
    { tag: "bajo el mínimo", vista: { tipo: "medidor", valor: -5, minimo: 0, maximo: 100, texto: "-5.0" },
      cifra: "-5.0", unidad: "", meta: "", minimo: "0", maximo: "100", fraccion: 0, accesible: "-5.0" },
    { tag: "sobre el máximo", vista: { tipo: "medidor", valor: 130, minimo: 0, maximo: 100, texto: "130" },
      cifra: "130", unidad: "", meta: "", minimo: "0", maximo: "100", fraccion: 1, accesible: "130" },
    { tag: "meta sobre el máximo: al final", titulo: "OEE",
      vista: { tipo: "medidor", valor: 50, meta: 120, minimo: 0, maximo: 100, texto: "50", unidad: "%" },
      cifra: "50", unidad: "%", meta: "Meta: 120 %", giro: 90, minimo: "0", maximo: "100", fraccion: 0.5,
      accesible: "OEE: 50 %. Meta: 120 %" },
    { tag: "meta bajo el mínimo: al principio", vista: { tipo: "medidor", valor: 50, meta: -10, minimo: 0, maximo: 100, texto: "50" },
      cifra: "50", unidad: "", meta: "Meta: -10", giro: -90, minimo: "0", maximo: "100", fraccion: 0.5, accesible: "50. Meta: -10" },
    { tag: "rango inválido: sin meta, etiquetas", vista: { tipo: "medidor", valor: 70, meta: 80, minimo: 100, maximo: 50, texto: "70", unidad: "%" },
      cifra: "70", unidad: "%", meta: "", minimo: "100", maximo: "50", fraccion: 0, accesible: "70 %" },
    { tag: "falta el mínimo", vista: { tipo: "medidor", valor: 70, meta: 80, minimo: null, maximo: 1500, texto: "" },
      cifra: "70", unidad: "", meta: "", minimo: "", maximo: "1500", fraccion: 0, accesible: "70" },
    { tag: "textos numéricos cuentan", vista: { tipo: "medidor", valor: "87.5", meta: "90", minimo: "0", maximo: "100" },
      cifra: "87.5", unidad: "", meta: "Meta: 90", giro: -90 + 180 * 0.9, minimo: "0", maximo: "100", fraccion: 0.875, accesible: "87.5. Meta: 90" },
    { tag: "booleanos y vacíos no cuentan", vista: { tipo: "medidor", valor: true, meta: "", minimo: false, maximo: "cien" },
      cifra: "—", unidad: "", meta: "", minimo: "", maximo: "", fraccion: 0, accesible: "—" },
    { tag: "infinito no cuenta", vista: { tipo: "medidor", valor: Infinity, meta: 5, minimo: 0, maximo: 10 },
      cifra: "—", unidad: "", meta: "Meta: 5", giro: 0, minimo: "0", maximo: "10", fraccion: 0, accesible: "—. Meta: 5" },
    { tag: "escala con decimales", vista: { tipo: "medidor", valor: 0.5, minimo: -0.125, maximo: 0.125 },
      cifra: "0.5", unidad: "", meta: "", minimo: "-0.12", maximo: "0.13", fraccion: 1, accesible: "0.5" },
    { tag: "sin registro", vista: undefined, cifra: "—", unidad: "", meta: "", minimo: "", maximo: "", fraccion: 0, accesible: "—" },
    { tag: "nulo", vista: null, cifra: "—", unidad: "", meta: "", minimo: "", maximo: "", fraccion: 0, accesible: "—" },
    { tag: "con marcado", titulo: "<b>OEE</b>", vista: { tipo: "medidor", valor: 1, meta: 1, minimo: 0, maximo: 2, texto: "<i>1</i>", unidad: "<u>%</u>" },
      cifra: "<i>1</i>", unidad: "<u>%</u>", meta: "Meta: 1 <u>%</u>", giro: 0, minimo: "0", maximo: "2", fraccion: 0.5,
      accesible: "<b>OEE</b>: <i>1</i> <u>%</u>. Meta: 1 <u>%</u>" }
];
