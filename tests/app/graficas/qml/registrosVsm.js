.pragma library

// Records of the value-stream symbols and the timeline beyond the shared
// fixture: lone blocks run through the dashboard engine, and the lines the
// pictures and the timeline tests draw.

// Lone blocks for the engine: kind and parameters, what the drawing shows.
var deMotor = [
    { tag: "proveedor con nombre", tipo: "proveedor", params: { nombre: "Aceros del Norte" }, titulo: "Proveedor",
      dibujo: "fabrica", parte: "nombreFabrica", texto: "Aceros del Norte" },
    { tag: "cliente sin demanda", tipo: "cliente", params: {}, titulo: "", dibujo: "fabrica", parte: "nombreFabrica",
      texto: "Cliente", demanda: "Demanda: —" },
    { tag: "control con nombre", tipo: "control_produccion", params: { nombre: "MRP semanal" }, titulo: "Control",
      dibujo: "control", parte: "nombreControl", texto: "MRP semanal" },
    { tag: "control sin nombre", tipo: "control_produccion", params: {}, titulo: "", dibujo: "control", parte: "nombreControl",
      texto: "Control de producción" },
    { tag: "transporte", tipo: "transporte", params: { frecuencia: "Diario" }, titulo: "", dibujo: "transporte",
      parte: "frecuenciaTransporte", texto: "Diario" },
    { tag: "línea de tiempo sin flujo", tipo: "linea_tiempo", params: {}, titulo: "", dibujo: "lineaTiempo",
      parte: "mensajeGrafica", texto: "Conecta el flujo de la línea" }
];

// A line of four stations as the flow pass completes it.
var linea = {
    tipo: "lineaTiempo",
    etiquetaEspera: "Espera entre procesos",
    tramos: [
        { clase: "espera", titulo: "Materia prima", valor: 2.25, unidad: "h" },
        { clase: "proceso", titulo: "Corte", valor: 42, unidad: "s" },
        { clase: "espera", titulo: "Entre corte y doblez", valor: 0.5, unidad: "h" },
        { clase: "proceso", titulo: "Doblez", valor: 58.46, unidad: "s" },
        { clase: "proceso", titulo: "Pintura", valor: null, unidad: "s" },
        { clase: "espera", titulo: "Producto terminado", valor: 1234.5, unidad: "h" }
    ],
    totalEspera: 1237.25,
    totalProceso: null
};

var proveedor = { tipo: "fabrica", rol: "proveedor", nombre: "Aceros del Norte" };
var cliente = { tipo: "fabrica", rol: "cliente", nombre: "Ensambladora Bajío", demanda: 119.96, unidad: "pzas/h" };
var control = { tipo: "control", nombre: "Planeación de la producción semanal (MRP)" };
var transporte = { tipo: "transporte", frecuencia: "2 veces por turno" };
