import QtQuick
import UlmaveraSuite

// The content of Administración: the open tab, and the two ties between the
// people sheet and the accounts that the tabs must not each repeat.
Item {
    id: raiz
    objectName: "contenidoAd"

    required property EstadoAd estado
    // The session's, unless a test hands its own.
    property var personas: Sesion.personas
    property var cuentas: Sesion.cuentas
    property var permisos: Sesion.permisos
    property var raspberry: Sesion.raspberry
    property string base: Sesion.baseE

    readonly property alias pestanaCargada: pestana.item

    Loader {
        id: pestana
        anchors.fill: parent
        sourceComponent: !raiz.estado ? null
            : raiz.estado.pestana === "departamentos" ? departamentos
            : raiz.estado.pestana === "raspberry" ? raspberry
            : personasTab
    }

    Component {
        id: personasTab
        PestanaPersonas {
            id: pestanaPersonas
            // Loaded inside the content: found by walking up.
            readonly property var contenido: {
                let p = pestanaPersonas.parent;
                while (p && p.objectName !== "contenidoAd")
                    p = p.parent;
                return p;
            }
            estado: pestanaPersonas.contenido ? pestanaPersonas.contenido.estado : null
            hoja: pestanaPersonas.contenido ? pestanaPersonas.contenido.personas : null
            cuentas: pestanaPersonas.contenido ? pestanaPersonas.contenido.cuentas : null
        }
    }
    Component {
        id: departamentos
        PestanaDepartamentos {
            id: pestanaDepartamentos
            readonly property var contenido: {
                let p = pestanaDepartamentos.parent;
                while (p && p.objectName !== "contenidoAd")
                    p = p.parent;
                return p;
            }
            estado: pestanaDepartamentos.contenido ? pestanaDepartamentos.contenido.estado : null
            permisos: pestanaDepartamentos.contenido ? pestanaDepartamentos.contenido.permisos : null
        }
    }
    Component {
        id: raspberry
        PestanaRaspberry {
            id: pestanaRaspberry
            readonly property var contenido: {
                let p = pestanaRaspberry.parent;
                while (p && p.objectName !== "contenidoAd")
                    p = p.parent;
                return p;
            }
            estado: pestanaRaspberry.contenido ? pestanaRaspberry.contenido.estado : null
            modelo: pestanaRaspberry.contenido ? pestanaRaspberry.contenido.raspberry : null
            base: pestanaRaspberry.contenido ? pestanaRaspberry.contenido.base : ""
        }
    }

    // Names and departments typed in the sheet reach the account list. The
    // session already ties its own sheet to its own accounts: reading the
    // directory twice per save would only cost time.
    Connections {
        target: raiz.personas
        ignoreUnknownSignals: true

        function onGuardado(): void {
            if (raiz.cuentas && !(raiz.personas === Sesion.personas && raiz.cuentas === Sesion.cuentas))
                raiz.cuentas.actualizar();
        }
    }
    // Every account action changes rows of the directory; a sheet holding
    // unsaved typing is left alone, so nothing typed is lost.
    Connections {
        target: raiz.cuentas
        ignoreUnknownSignals: true

        function onCambio(): void {
            if (raiz.personas && !raiz.personas.hayCambios)
                raiz.personas.abrir("scada.trabajador");
        }
    }

    BordeBase {
        objectName: "bordeAd"
        anchors.fill: parent
        z: 100
        base: raiz.base
    }
}
