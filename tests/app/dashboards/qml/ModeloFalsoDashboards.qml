import QtQuick

// A stand-in for the viewer's dashboards model, with the members the screens
// read; its rows (`nodos`) are the real list model, made by the test's
// environment.
QtObject {
    property var dashboards: []
    property bool listaFallo: false
    property string avisoLista: ""
    property var abiertoId: 0
    property string nombre: ""
    property string nombreBase: "Producción · servidor"
    property string estado: "ok"
    property string mensaje: ""
    property string horaDato: ""
    property bool practica: false
    property var paginas: []
    property var cables: []
    property var nodos: null
    property var abiertos: []
    property int refrescos: 0

    function nodo(id) {
        return entorno.nodo(nodos, id);
    }
    function abrir(id) {
        abiertos = abiertos.concat([id]);
    }
    function refrescarLista() {
        refrescos += 1;
    }
}
