import QtQuick
import UlmaveraSuite

// Makes the tables that the blocks of the Laboratorio carry under them. It is
// a file of its own, without bound components: in this Qt the block's loader
// cannot build a component bound to the canvas file that declares it.
QtObject {
    id: fabrica

    property var modelo: null
    readonly property Component tabla: Component {
        TablaVista {
            modelo: fabrica.modelo
            onHistorialPedido: idNodo => fabrica.historialPedido(idNodo)
        }
    }

    signal historialPedido(string idNodo)
}
