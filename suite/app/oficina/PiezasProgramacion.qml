import QtQuick
import UlmaveraSuite

// The dashboard editor of Programación, compiled and made only when it is first
// shown.
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property var marco

    // The frame's loaders build these components, and in this Qt a loader of
    // another file refuses a bound one: they stay unbound, and reach the frame
    // through this object's id, which resolves at run time but which qmllint
    // takes for an unqualified name.
    // qmllint disable unqualified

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
