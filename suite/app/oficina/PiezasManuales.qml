import QtQuick
import UlmaveraSuite

// The screens of Manuales, compiled and made only when the section is first
// shown.
QtObject {
    id: piezas

    // The frame that made them; Manuales needs none of its state.
    required property var marco

    readonly property Component contenido: Component {
        Item {
            VistaManuales {
                anchors.fill: parent
                visible: Sesion.manuales !== null
                modelo: Sesion.manuales
            }
            AvisoSeccion {
                objectName: "manualesSinBase"
                anchors.fill: parent
                visible: Sesion.manuales === null
                texto: Sesion.logisticaAviso !== "" ? Sesion.logisticaAviso : Sesion.estadoEmpresa
            }
        }
    }
    readonly property Component herramientas: Component {
        ManualesHerramientas {
            modelo: Sesion.manuales
            bases: Sesion.basesDisponibles
            base: Sesion.baseManuales
            onElegirBase: (id) => Sesion.elegirBaseDashboards(id)
        }
    }
}
