import QtQuick
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The tool bar of Estructura while it shows one table's sheet. It reads no
// outcome: the model reports through its message, which the sheet shows.
RowLayout {
    id: barra

    required property EstadoEstructura estado
    // The session's, unless a test hands its own.
    property var hoja: Sesion.hoja
    property string baseE: Sesion.baseE
    property bool hayProduccion: Sesion.hayProduccion
    property bool hayLocal: Sesion.hayLocal
    property string destinoProduccion: Sesion.destinoProduccion

    readonly property bool hayHoja: barra.hoja !== null && barra.hoja !== undefined
    readonly property bool conCambios: barra.hayHoja && barra.hoja.hayCambios === true
    // A save runs apart from the window: its rows take no edit meanwhile.
    readonly property bool guardando: barra.hayHoja && barra.hoja.guardando === true

    spacing: Tema.espacio2

    // The bar asks only for its shortest form: the selector's labels give
    // way first, so that "Guardar", "Deshacer" and "Actualizar" stay whole on
    // screen at 1280 px.
    SelectorBaseE {
        id: selector
        objectName: "selectorBaseE"
        Layout.fillHeight: false
        Layout.fillWidth: true
        Layout.minimumWidth: selector.anchoMinimo
        Layout.preferredWidth: selector.anchoMinimo
        Layout.maximumWidth: selector.implicitWidth
        hayProduccion: barra.hayProduccion
        hayLocal: barra.hayLocal
        baseE: barra.baseE
        destinoProduccion: barra.destinoProduccion
        // Another base would open another sheet and drop the pending edits.
        bloqueado: barra.conCambios || barra.guardando
        onElegida: cual => Sesion.elegirBaseE(cual)
    }
    BotonHerramienta {
        objectName: "nodosHoja"
        text: "Nodos"
        onClicked: barra.estado.vista = "nodos"
    }
    BotonHerramienta {
        objectName: "vistaHoja"
        text: "Hoja"
        checkable: true
        checked: true
        enabled: false
    }
    BotonHerramienta {
        objectName: "renglonHoja"
        text: "+ Renglón"
        enabled: barra.hayHoja && !barra.hoja.soloLectura && !barra.guardando
        onClicked: barra.hoja.agregarRenglon()
    }
    BotonHerramienta {
        property bool accionPrincipal: true
        objectName: "guardarHoja"
        tipo: "primario"
        text: barra.guardando ? "Guardando…" : "Guardar"
        estado: barra.guardando ? "pendiente" : "normal"
        enabled: barra.conCambios && !barra.guardando
        onClicked: barra.hoja.guardar()
    }
    BotonHerramienta {
        property bool accionPrincipal: true
        objectName: "deshacerHoja"
        text: "Deshacer"
        enabled: barra.conCambios && !barra.guardando
        onClicked: barra.hoja.deshacer()
    }
    BotonHerramienta {
        property bool accionPrincipal: true
        objectName: "actualizarHoja"
        text: "Actualizar"
        // A re-read never throws edits away: only offered with none pending.
        enabled: barra.hayHoja && !barra.conCambios
        onClicked: barra.hoja.abrir(barra.hoja.tabla)
    }
    Item {
        Layout.fillWidth: true
    }
}
