pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The buttons in the canvas's corner: one to each page, and one that
// shows the whole dashboard.
Row {
    id: botones

    required property var editor

    spacing: Tema.rejilla * 2

    Repeater {
        model: botones.editor.marcos
        BotonHerramienta {
            id: botonIrA
            required property var modelData
            objectName: "botonIrA_" + botonIrA.modelData.nodoId
            text: "Ir a " + botonIrA.modelData.titulo
            onClicked: botones.editor.irAMarco(botonIrA.modelData)
        }
    }
    BotonHerramienta {
        objectName: "botonVerTodo"
        text: "Ver todo"
        onClicked: botones.editor.verTodo()
    }
}
