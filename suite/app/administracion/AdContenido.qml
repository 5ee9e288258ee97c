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

    // Let go by the frame, out of the window already: the tab is destroyed in
    // a turn of its own and the rest of the screen in a later one, since a
    // plant's tab alone held the window more than half a tenth of a second.
    // The first waits for the section now shown to settle: the work of its
    // first turns (its screen, its first read) fell in the same turn.
    property bool desarmando: false

    function desarmar(): void {
        raiz.desarmando = true;
        raiz.objectName = "";
        if (pestana.item)
            pestana.item.objectName = "";
        desarme.interval = 300;
        desarme.restart();
    }

    Timer {
        id: desarme
        onTriggered: {
            if (pestana.active) {
                pestana.active = false;
                // A QML Timer of 0 ms never fires in this Qt.
                desarme.interval = 1;
                desarme.restart();
            } else {
                raiz.destroy();
            }
        }
    }

    Loader {
        id: pestana
        anchors.fill: parent
        sourceComponent: !raiz.estado ? null
            : raiz.estado.pestana === "departamentos" ? departamentos
            : raiz.estado.pestana === "raspberry" ? raspberry
            : personasTab
    }

    // The loader above builds these, and in this Qt a loader refuses bound
    // components: they stay unbound, and read this screen through its id,
    // which resolves at run time though the linter takes it for unqualified.
    // qmllint disable unqualified
    Component {
        id: personasTab
        PestanaPersonas {
            estado: raiz.estado
            hoja: raiz.personas
            cuentas: raiz.cuentas
        }
    }
    Component {
        id: departamentos
        PestanaDepartamentos {
            estado: raiz.estado
            permisos: raiz.permisos
        }
    }
    Component {
        id: raspberry
        PestanaRaspberry {
            estado: raiz.estado
            modelo: raiz.raspberry
            base: raiz.base
        }
    }
    // qmllint enable unqualified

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
    // unsaved typing is left alone, so nothing typed is lost. A read of the
    // accounts changes nothing the sheet shows.
    Connections {
        target: raiz.cuentas
        ignoreUnknownSignals: true

        function onCuentaCambiada(): void {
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
