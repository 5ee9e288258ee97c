import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The switch between the two sections of one icon: a button per option and a
// short separator after them. It only reports the choice; the owner decides.
Row {
    id: conmutador

    property string prefijo: ""
    property string actual: ""
    property var opciones: []

    signal elegir(string id)

    spacing: Tema.rejilla

    BotonHerramienta {
        readonly property var opcion: conmutador.opciones.length > 0 ? conmutador.opciones[0] : ({ id: "", texto: "" })
        objectName: conmutador.prefijo + "_" + opcion.id
        visible: conmutador.opciones.length > 0
        text: opcion.texto
        estado: opcion.id === conmutador.actual ? "elegido" : "normal"
        onClicked: conmutador.elegir(opcion.id)
    }
    BotonHerramienta {
        readonly property var opcion: conmutador.opciones.length > 1 ? conmutador.opciones[1] : ({ id: "", texto: "" })
        objectName: conmutador.prefijo + "_" + opcion.id
        visible: conmutador.opciones.length > 1
        text: opcion.texto
        estado: opcion.id === conmutador.actual ? "elegido" : "normal"
        onClicked: conmutador.elegir(opcion.id)
    }
    Item {
        width: Tema.rejilla
        height: 1
    }
    Rectangle {
        y: 2 * Tema.rejilla
        width: 2
        height: Tema.altoBoton - 4 * Tema.rejilla
        color: Tema.bordeSuave
    }
}
