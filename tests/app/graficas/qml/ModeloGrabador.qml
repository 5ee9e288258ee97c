import QtQuick

// A dashboard model that only records the choices it is told, in order.
QtObject {
    property var llamadas: []

    function elegir(nodoId: var, llave: var): void {
        llamadas = llamadas.concat([[nodoId, llave]]);
    }
}
