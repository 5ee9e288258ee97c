pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The tool bar of Administración: the tabs, the base chooser and the save and
// undo of the open tab's pending work.
RowLayout {
    id: raiz

    required property EstadoAd estado
    // The session's, unless a test hands its own.
    property var personas: Sesion.personas
    property var permisos: Sesion.permisos
    property bool adminEmpresa: Sesion.adminEmpresa
    property bool hayLocal: Sesion.hayLocal
    property bool hayProduccion: Sesion.hayProduccion
    property string baseE: Sesion.baseE
    property string destinoProduccion: Sesion.destinoProduccion

    readonly property string pestana: raiz.estado ? raiz.estado.pestana : "personas"
    // What Guardar and Deshacer act on: the open tab's pending work.
    readonly property var pendiente: raiz.pestana === "departamentos" ? raiz.permisos
        : raiz.pestana === "personas" ? raiz.personas
        : null
    readonly property bool hayPendiente: !!raiz.pendiente && raiz.pendiente.hayCambios === true
    // The people sheet saves apart from the window.
    readonly property bool guardando: !!raiz.pendiente && raiz.pendiente.guardando === true
    // A change of base drops both models: either one's pending work blocks it.
    readonly property bool bloqueado: (!!raiz.permisos && raiz.permisos.hayCambios === true)
                                      || (!!raiz.personas && raiz.personas.hayCambios === true)

    spacing: Tema.espacio2

    Repeater {
        model: [
            { id: "personas", texto: "Personas" },
            { id: "departamentos", texto: "Departamentos" },
            { id: "raspberry", texto: "Raspberry" }
        ]
        delegate: BotonHerramienta {
            required property var modelData
            objectName: "pestana_" + modelData.id
            text: modelData.texto
            checkable: true
            checked: raiz.pestana === modelData.id
            // The binding of checked is kept: the state says which tab is open.
            onClicked: {
                raiz.estado.pestana = modelData.id;
                checked = Qt.binding(() => raiz.pestana === modelData.id);
            }
        }
    }

    // The bar asks only for its shortest form: the selector's labels give
    // way first, so that "Guardar" and "Deshacer" stay whole on screen at
    // 1280 px.
    SelectorBaseE {
        id: selector
        objectName: "selectorBaseAd"
        Layout.fillHeight: false
        Layout.fillWidth: true
        Layout.minimumWidth: selector.anchoMinimo
        Layout.preferredWidth: selector.anchoMinimo
        Layout.maximumWidth: selector.implicitWidth
        visible: raiz.adminEmpresa && raiz.hayLocal
        hayProduccion: raiz.hayProduccion
        hayLocal: raiz.hayLocal
        baseE: raiz.baseE
        destinoProduccion: raiz.destinoProduccion
        bloqueado: raiz.bloqueado
        onElegida: cual => Sesion.elegirBaseE(cual)
    }

    BotonHerramienta {
        property bool accionPrincipal: true
        objectName: "guardarAd"
        visible: raiz.pestana !== "raspberry"
        tipo: "primario"
        text: raiz.guardando ? "Guardando…" : "Guardar"
        estado: raiz.guardando ? "pendiente" : "normal"
        enabled: raiz.hayPendiente && !raiz.guardando
        onClicked: raiz.pendiente.guardar()
    }
    BotonHerramienta {
        property bool accionPrincipal: true
        objectName: "deshacerAd"
        visible: raiz.pestana !== "raspberry"
        text: "Deshacer"
        enabled: raiz.hayPendiente && !raiz.guardando
        onClicked: raiz.pendiente.deshacer()
    }

    Item {
        Layout.fillWidth: true
    }
}
