import QtQuick

// A simulation model that answers from a table of rows and records the
// calls the screens make.
QtObject {
    property var simulaciones: [{ id: 1, nombre: "Primera" }, { id: 2, nombre: "Segunda" }]
    property string nombre: "Segunda"
    property bool corriendo: false
    property real progreso: 0
    property string mensaje: "120 piezas simuladas"
    property bool hayCambios: false
    property string intervalo: "exacta"
    property string desdeTexto: "2026-11-16 08:00"
    property string hastaTexto: "2026-11-16 16:00"
    // A Vista de tabla block as the canvas reads it.
    property var nodos: [{
        id: "v1", tipo: "vistaTabla", x: 40, y: 60, params: {}, titulo: "Vista de tabla", categoria: "Ver",
        esTv: false, entradas: [{ id: "piezas", nombre: "Piezas", tipo: "agentes", varias: true }],
        salidas: [{ id: "piezas", nombre: "Piezas", tipo: "agentes", varias: false }],
        parametros: [{ id: "filas", nombre: "Filas a la vista", clase: "opcion", dependeDe: "" }]
    }]
    property var cables: []
    property bool editable: true
    property var resultados: ({})
    property var catalogo: []
    property int version: 0
    property var filas: []
    property int total: 0
    property var llamadas: []
    property bool aceptaNueva: true
    // The reads the views make from their bindings: pushed, never reassigned,
    // so that recording them does not loop the binding that reads.
    property var lecturas: []

    function anotar(orden) {
        const copia = llamadas.slice();
        copia.push(orden);
        llamadas = copia;
    }
    function abrir(id) { anotar(["abrir", id]); return true; }
    function nueva(n) { anotar(["nueva", n]); return aceptaNueva; }
    function guardar() { anotar(["guardar"]); }
    function deshacer() { anotar(["deshacer"]); }
    function setDesdeTexto(t) { anotar(["desde", t]); return true; }
    function setHastaTexto(t) { anotar(["hasta", t]); return true; }
    function empezar() { anotar(["empezar"]); }
    function detener() { anotar(["detener"]); }
    function otraCorrida() { anotar(["otraCorrida"]); }
    function filasDe(id, n) { lecturas.push(["filasDe", id, n]); return filas.slice(-n); }
    function historialTotalDe(id) { return total; }
    function filaDe(id, i) { lecturas.push(["filaDe", i]); return { n: i + 1, hora: new Date(2026, 10, 16, 8, 0, i), estacion: "E1", tipo: i % 2 ? "rechazo" : "buena" }; }
    function opciones(id, param) { return [3, 5, 7].map(n => ({ valor: n, texto: String(n) })); }
    function fijarFilas(id, n) { anotar(["fijarFilas", id, n]); }
}
