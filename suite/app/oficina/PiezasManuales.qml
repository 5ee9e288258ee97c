import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The screens of Manuales, compiled and made only when the section is first
// shown.
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property MarcoOficina marco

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
