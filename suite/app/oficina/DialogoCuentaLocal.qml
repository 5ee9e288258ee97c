import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Asked once for a local base made before its account was kept in the
// credential store: the account it was created with. The session signs in and
// keeps it; the dialog only passes the typed texts on.
DialogoUlmavera {
    id: root
    objectName: "dialogoCuentaLocal"

    property bool descartado: false
    property bool guardando: false
    readonly property bool muestraError: Sesion.errorEntrada !== "" && !root.guardando

    function guardar(): void {
        if (root.guardando)
            return;
        root.guardando = true;
        pausa.restart();
    }

    function alAceptar(desde: int): void {
        const campos = [usuario, contrasena];
        for (let i = desde + 1; i < campos.length; ++i) {
            if (campos[i].text === "") {
                campos[i].forceActiveFocus();
                return;
            }
        }
        root.guardar();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 400
    title: "Tu base local ya existe"
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: contrasena.text = ""
    onOpened: usuario.forceActiveFocus()
    onClosed: contrasena.text = ""

    Timer {
        id: pausa
        interval: 30
        onTriggered: {
            const bien = Sesion.fijarCuentaLocal(usuario.text, contrasena.text);
            contrasena.text = "";
            root.guardando = false;
            if (bien)
                root.close();
        }
    }

    Column {
        width: parent.width
        spacing: Tema.espacio2

        Text {
            objectName: "cuentaLocalTexto"
            width: parent.width
            text: "Escribe la cuenta con la que la creaste. Solo se pide una vez."
            color: Tema.texto
            wrapMode: Text.WordWrap
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }
        EtiquetaAjuste { texto: "Usuario" }
        CampoUlmavera {
            id: usuario
            objectName: "cuentaLocalUsuario"
            width: parent.width
            enabled: !root.guardando
            onAccepted: root.alAceptar(0)
        }
        EtiquetaAjuste { texto: "Contraseña" }
        CampoUlmavera {
            id: contrasena
            objectName: "cuentaLocalContrasena"
            width: parent.width
            enabled: !root.guardando
            echoMode: TextInput.Password
            error: root.muestraError
            onAccepted: root.guardar()
        }
        MensajeError {
            objectName: "cuentaLocalError"
            width: parent.width
            texto: root.muestraError ? Sesion.errorEntrada : ""
        }
        // A plain item, not a row layout: the buttons' height depends on their
        // width, which made a layout lay itself out again and again.
        Item {
            width: parent.width
            height: Math.max(ahoraNo.height, guardarBoton.height) + Tema.espacio1

            BotonHerramienta {
                id: ahoraNo
                objectName: "cuentaLocalAhoraNo"
                y: Tema.espacio1
                anchors.left: parent.left
                width: Math.min(implicitWidth, parent.width / 2 - 4)
                enabled: !root.guardando
                text: "Ahora no"
                onClicked: {
                    root.descartado = true;
                    root.close();
                }
            }
            BotonHerramienta {
                id: guardarBoton
                objectName: "cuentaLocalGuardar"
                y: Tema.espacio1
                anchors.right: parent.right
                width: Math.min(implicitWidth, parent.width / 2 - 4)
                enabled: !root.guardando
                tipo: "primario"
                text: root.guardando ? "Guardando…" : "Guardar"
                onClicked: root.guardar()
            }
        }
    }
}
