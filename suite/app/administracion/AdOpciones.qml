import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The options panel of Administración: the chosen person's account, the
// departments and their icons, or the help of the Raspberry tab. It owns the
// two dialogs the account actions share.
Item {
    id: raiz
    objectName: "opcionesAd"

    required property EstadoAd estado
    // The session's, unless a test hands its own.
    property var cuentas: Sesion.cuentas
    property var permisos: Sesion.permisos
    property var iconos: Sesion.iconos

    // Everything shown and confirmed about a person comes from the directory
    // as the accounts model last read it, never from the sheet's typing.
    readonly property var persona: {
        if (!raiz.cuentas || !raiz.estado || raiz.estado.personaId < 0)
            return null;
        for (const p of Array.from(raiz.cuentas.personas ?? [])) {
            if (Number(p.id) === raiz.estado.personaId)
                return p;
        }
        return null;
    }
    // Raised at every change of the permissions, for the bindings that read
    // them through functions.
    property int version: 0
    readonly property var nombresDepto: raiz.permisos ? Array.from(raiz.permisos.departamentos ?? []) : []
    // Administración is the administrator's alone; the Laboratorio icon of a
    // PC without a local base can still be given.
    readonly property var iconosDepto: Array.from(raiz.iconos ?? []).filter(
        i => i.id !== "administracion" && (i.disponible || String(i.nombre).indexOf("sin base local") >= 0))
    readonly property alias confirmacion: confirmar
    readonly property alias claveUnaVez: clave
    readonly property alias panel: carga.item

    function revisarDepartamento(): void {
        if (!raiz.estado || raiz.nombresDepto.length === 0)
            return;
        if (raiz.nombresDepto.indexOf(raiz.estado.departamento) < 0)
            raiz.estado.departamento = raiz.nombresDepto[0];
    }

    function cerrarDialogos(): void {
        confirmar.close();
        clave.close();
    }

    Component.onCompleted: raiz.revisarDepartamento()
    onNombresDeptoChanged: raiz.revisarDepartamento()

    Connections {
        target: raiz.estado

        function onPersonaIdChanged(): void {
            raiz.cerrarDialogos();
        }
        function onPestanaChanged(): void {
            raiz.cerrarDialogos();
        }
    }
    Connections {
        target: raiz.permisos
        ignoreUnknownSignals: true

        function onCambio(): void {
            raiz.version += 1;
        }
    }

    Loader {
        id: carga
        anchors.fill: parent
        sourceComponent: !raiz.estado || raiz.estado.pestana === "personas" ? panelPersona
            : raiz.estado.pestana === "departamentos" ? panelDepartamentos
            : panelRaspberry
    }

    // The loader above builds these, and in this Qt a loader refuses bound
    // components: they stay unbound, and read this screen through its id,
    // which resolves at run time though the linter takes it for unqualified.
    // qmllint disable unqualified
    Component {
        id: panelPersona
        PanelPersonaAd {
            opciones: raiz
        }
    }
    Component {
        id: panelDepartamentos
        PanelDepartamentosAd {
            opciones: raiz
        }
    }
    Component {
        id: panelRaspberry
        Column {
            spacing: Tema.espacio2

            Text {
                width: parent.width
                text: "Raspberry"
                textFormat: Text.PlainText
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
                font.bold: true
            }
            Text {
                objectName: "chico_ayudaRaspberry"
                width: parent.width
                text: "Cada Pi escribe solo en su tabla. Aquí se crea esa tabla y se le agregan contadores. La clave de la Pi se muestra una vez: llévala a la Pi."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
        }
    }
    // qmllint enable unqualified

    DialogoConfirmarAd {
        id: confirmar
    }
    DialogoClaveUnaVez {
        id: clave
    }
}
