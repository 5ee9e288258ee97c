import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The dashboard editor of Programación, compiled and made only when it is first
// shown.
QtObject {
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
            id: herramientasEditor
            // Loaded inside the tool bar: the frame is found by walking up.
            readonly property var marco: {
                let p = herramientasEditor.parent;
                while (p && p.objectName !== "marco")
                    p = p.parent;
                return p;
            }
            modelo: Sesion.editorTablero
            bases: Sesion.basesDisponibles
            base: Sesion.baseProgramacion
            onElegirBase: (id) => herramientasEditor.marco.elegirBaseProgramacion(id)
        }
    }
}
