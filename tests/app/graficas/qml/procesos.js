.pragma library

// Process records as the evaluator and the flow pass shape them, for the
// process box's tests and captures.

var marchando = {
    tipo: "proceso", estacion: "E1", estadoCodigo: 1, estadoNombre: "EN_OPERACION", estadoClase: "operacion",
    buenas: 1234, malas: 3, cicloSeg: 42.5, oee: null, cuello: false, senal: "PRODUCE", horaDato: "2025-03-07T09:00:00"
};

var cuelloConOee = {
    tipo: "proceso", estacion: "E2", estadoCodigo: 4, estadoNombre: "PAUSA_PROGRAMADA", estadoClase: "planeado",
    buenas: 987, malas: 12, cicloSeg: 61.04, oee: 72.46, cuello: true, senal: "ESPERA", horaDato: "2025-03-07T09:00:00"
};

var parado = {
    tipo: "proceso", estacion: "E3", estadoCodigo: 9, estadoNombre: "", estadoClase: "perdida",
    buenas: 0, malas: 0, cicloSeg: null, oee: 85, cuello: false, senal: "", horaDato: ""
};

var sinCatalogo = {
    tipo: "proceso", estacion: "", estadoCodigo: null, estadoNombre: "", estadoClase: "",
    buenas: 1234567.5, malas: 0, cicloSeg: 1234.56, oee: null, cuello: true, senal: "REVISAR", horaDato: ""
};

// A state name of one word per line at 16 px in a 240 px box: `lineas` words.
function nombreLargo(lineas) {
    return new Array(lineas).fill("MANTENIMIENTO").join("_");
}
