import QtQuick
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The tool bar of an icon with two sections: the switch, then the section's
// own bar. Whoever places it says which section is shown and what a choice does.
RowLayout {
    id: barra

    property string prefijo: ""
    property string actual: ""
    property var opciones: []
    property bool conConmutador: true
    // The section's own bar, beside the switch; null while it has none.
    property Component seccion: null

    signal elegir(string id)

    spacing: 4 * Tema.rejilla

    Conmutador {
        visible: barra.conConmutador
        prefijo: barra.prefijo
        actual: barra.actual
        opciones: barra.opciones
        onElegir: (id) => barra.elegir(id)
    }
    Loader {
        id: carga
        objectName: barra.prefijo + "_barra"
        // A bar that can shrink says how far (anchoMinimo); otherwise it keeps
        // all it asks for, so its right-hand buttons never leave the screen.
        readonly property real anchoPedido: {
            const item = carga.item as Item;
            if (!item)
                return 0;
            const minimo = item["anchoMinimo"];
            return minimo !== undefined ? minimo : item.implicitWidth;
        }

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: carga.anchoPedido
        Layout.preferredWidth: carga.anchoPedido
        sourceComponent: barra.seccion
    }
}
