import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The office's question about unsaved changes, for a sheet: before an action
// that reads the table again (another table, a new column, a change of its
// structure) would drop what was typed. Guardar goes on only after the save
// succeeded; Cancelar leaves everything as it was.
DialogoUlmavera {
    id: dialogo
    objectName: "dialogoCambiosHoja"

    // The sheet whose edits are at stake; may be null.
    property var hoja: null
    property var seguirTrasAviso: null
    property string error: ""
    property bool esperandoGuardado: false

    // Runs `seguir` at once when the sheet has nothing unsaved; otherwise
    // holds it and asks. True when it ran.
    function conAviso(seguir: var): bool {
        const h = dialogo.hoja;
        if (!h || h.hayCambios !== true) {
            seguir();
            return true;
        }
        dialogo.seguirTrasAviso = seguir;
        dialogo.error = "";
        dialogo.open();
        return false;
    }

    function seguirAhora(): void {
        const accion = dialogo.seguirTrasAviso;
        dialogo.seguirTrasAviso = null;
        dialogo.close();
        if (accion)
            accion();
    }

    // A failed save keeps the question open with the sheet's reason. The
    // save runs apart from the window: the action waits for its end.
    function guardar(): void {
        const h = dialogo.hoja;
        if (h && !h.guardar()) {
            dialogo.error = h.mensaje;
            return;
        }
        if (h && h.guardando === true) {
            dialogo.esperandoGuardado = true;
            return;
        }
        dialogo.seguirAhora();
    }
    function alTerminarGuardado(bien: bool): void {
        if (!dialogo.esperandoGuardado)
            return;
        dialogo.esperandoGuardado = false;
        if (!bien) {
            dialogo.error = dialogo.hoja ? dialogo.hoja.mensaje : "";
            return;
        }
        dialogo.seguirAhora();
    }

    function descartar(): void {
        if (dialogo.hoja)
            dialogo.hoja.deshacer();
        dialogo.seguirAhora();
    }

    function cancelar(): void {
        dialogo.esperandoGuardado = false;
        dialogo.seguirTrasAviso = null;
        dialogo.close();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420 + leftPadding + rightPadding + 2 * Tema.aroFoco
    aviso: true
    title: "Hay cambios sin guardar"
    closePolicy: Popup.NoAutoClose

    Connections {
        target: dialogo.hoja
        ignoreUnknownSignals: true

        function onGuardarTerminado(bien: bool): void {
            dialogo.alTerminarGuardado(bien);
        }
    }

    Column {
        spacing: 4 * Tema.rejilla

        Text {
            width: 420
            text: "¿Guardar los cambios de esta tabla antes de seguir?"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }
        Text {
            objectName: "errorCambiosHoja"
            width: 420
            visible: dialogo.error !== ""
            text: "No se guardó: " + dialogo.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.rojo
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
        Item {
            width: 420
            height: botones.height

            Row {
                id: botones
                anchors.right: parent.right
                spacing: 2 * Tema.rejilla

                BotonHerramienta {
                    objectName: "botonCancelarCambiosHoja"
                    text: "Cancelar"
                    onClicked: dialogo.cancelar()
                }
                BotonHerramienta {
                    objectName: "botonDescartarCambiosHoja"
                    tipo: "peligro"
                    text: "Descartar"
                    enabled: !dialogo.esperandoGuardado
                    onClicked: dialogo.descartar()
                }
                BotonHerramienta {
                    objectName: "botonGuardarCambiosHoja"
                    tipo: "primario"
                    text: dialogo.esperandoGuardado ? "Guardando…" : "Guardar"
                    enabled: !dialogo.esperandoGuardado
                    onClicked: dialogo.guardar()
                }
            }
        }
    }
}
