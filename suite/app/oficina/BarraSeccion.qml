import QtQuick
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The tool bar of an icon with two sections: the switch, then the section's
// own bar. The frame's tool bar loads it, so it finds its frame by walking up.
RowLayout {
    id: barra

    property string prefijo: ""
    property string actual: ""
    property var opciones: []
    property bool conConmutador: true
    readonly property var marco: {
        let p = barra.parent;
        while (p && p.objectName !== "marco")
            p = p.parent;
        return p;
    }

    signal elegir(string id)

    spacing: 4 * Tema.rejilla

    Conmutador {
        visible: barra.conConmutador
        prefijo: barra.prefijo
        actual: barra.actual
        opciones: barra.opciones
        onElegir: (id) => barra.elegir(id)
    }
    Item {
        Layout.fillWidth: true
    }
}
