import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The dashboard editor of Programación, compiled and made only when it is first
// shown.
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property MarcoOficina marco

    readonly property Component contenido: Component {
        Item {
            EditorDashboards {
                anchors.fill: parent
                visible: Sesion.editorTablero !== null
                modelo: Sesion.editorTablero
            }
            AvisoSeccion {
                objectName: "programacionSinBase"
                anchors.fill: parent
                visible: Sesion.editorTablero === null
                texto: Sesion.logisticaAviso !== "" ? Sesion.logisticaAviso : Sesion.estadoEmpresa
            }
        }
    }
    readonly property Component herramientas: Component {
        ProgramacionHerramientas {
            modelo: Sesion.editorTablero
            bases: Sesion.basesDisponibles
            base: Sesion.baseProgramacion
            onElegirBase: (id) => piezas.marco.elegirBaseProgramacion(id)
        }
    }
}
