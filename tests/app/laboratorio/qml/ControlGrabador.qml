import QtQuick

// A practice-line control that records the orders it gets and reports only
// what the test sets.
QtObject {
    property bool lista: true
    property bool corriendo: false
    property bool reiniciando: false
    property string mensaje: ""
    property string relojTexto: "06:00"
    property int velocidad: 60
    property real demanda: 50
    property bool siguenKanban: true
    property var maquinas: [
        { estacion: "CORTADORA", nombre: "Cortadora", parada: false },
        { estacion: "DOBLADORA", nombre: "Dobladora", parada: false }
    ]
    property var llamadas: []

    function anotar(orden) {
        const copia = llamadas.slice();
        copia.push(orden);
        llamadas = copia;
    }
    function iniciar() { anotar(["iniciar"]); }
    function pausar() { anotar(["pausar"]); }
    function fijarDemanda(n) { anotar(["fijarDemanda", n]); }
    function fijarSiguenKanban(s) { anotar(["fijarSiguenKanban", s]); }
    function pararMaquina(e, m) { anotar(["pararMaquina", e, m]); }
    function reintentar() { anotar(["reintentar"]); }
    function reiniciar() { anotar(["reiniciar"]); }
}
