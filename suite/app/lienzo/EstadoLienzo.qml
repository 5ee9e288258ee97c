import QtQuick

// What the content, the options panel and the tool bar of one section share:
// the view shown, the middle of the canvas, the selection and the palette drag.
// The selection is always replaced by a new list so that bindings follow it.
QtObject {
    id: estado

    property string vista: "carpetas"
    property real centroX: 200
    property real centroY: 150
    property var seleccion: []
    property string tipoArrastrado: ""
    property real escenaX: 0
    property real escenaY: 0
    // Set by a tool bar too narrow for its message: the content shows it.
    property bool mensajeAparte: false

    signal encuadrarPedido()
    signal soltarBloque(string tipo, real escenaX, real escenaY)

    function elegir(id: string): void {
        estado.seleccion = id === "" ? [] : [id];
    }

    function alternar(id: string): void {
        const copia = estado.seleccion.slice();
        const lugar = copia.indexOf(id);
        if (lugar >= 0)
            copia.splice(lugar, 1);
        else
            copia.push(id);
        estado.seleccion = copia;
    }

    function elegirTodos(ids: var): void {
        estado.seleccion = Array.from(ids);
    }

    function limpiar(): void {
        estado.seleccion = [];
    }
}
