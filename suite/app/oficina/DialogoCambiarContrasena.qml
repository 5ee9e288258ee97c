import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The company account came in with the provisional password its administrator
// gave it: nothing else is reachable until it has a new one, or the company is
// disconnected. The background hides the office completely.
DialogoUlmavera {
    id: root
    objectName: "dialogoCambiarContrasena"

    property bool guardando: false
    readonly property bool muestraError: Sesion.errorCambio !== "" && !root.guardando

    function guardar(): void {
        if (root.guardando)
            return;
        root.guardando = true;
        pausa.restart();
    }

    function alAceptar(desde: int): void {
        const campos = [nueva, repetida];
        for (let i = desde + 1; i < campos.length; ++i) {
            if (campos[i].text === "") {
                campos[i].forceActiveFocus();
                return;
            }
        }
        root.guardar();
    }

    function vaciar(): void {
        nueva.text = "";
        repetida.text = "";
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
    visible: Sesion.debeCambiarContrasena
    closePolicy: Popup.NoAutoClose

    Overlay.modal: Rectangle {
        color: Tema.fondo
    }

    onAboutToShow: root.vaciar()
    onOpened: nueva.forceActiveFocus()
    onClosed: root.vaciar()

    Timer {
        id: pausa
        interval: 30
        onTriggered: {
            Sesion.cambiarContrasena(nueva.text, repetida.text);
            root.vaciar();
            root.guardando = false;
        }
    }

    Column {
        width: parent.width
        spacing: Tema.espacio2

        Text {
            objectName: "cambiarTitulo"
            width: parent.width
            text: "Cambia tu contraseña"
            wrapMode: Text.WordWrap
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamTituloDialogo
            font.bold: true
        }
        Text {
            objectName: "cambiarTexto"
            width: parent.width
            text: "Tu administrador te dio una contraseña provisional. Escribe una nueva: solo tú la vas a saber."
            color: Tema.texto
            wrapMode: Text.WordWrap
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }
        EtiquetaAjuste { texto: "Nueva" }
        CampoUlmavera {
            id: nueva
            objectName: "cambiarNueva"
            width: parent.width
            enabled: !root.guardando
            echoMode: TextInput.Password
            error: root.muestraError
            onAccepted: root.alAceptar(0)
        }
        EtiquetaAjuste { texto: "Repítela" }
        CampoUlmavera {
            id: repetida
            objectName: "cambiarRepetida"
            width: parent.width
            enabled: !root.guardando
            echoMode: TextInput.Password
            error: root.muestraError
            onAccepted: root.guardar()
        }
        MensajeError {
            objectName: "cambiarError"
            width: parent.width
            texto: root.muestraError ? Sesion.errorCambio : ""
        }
        Flow {
            id: botones
            width: parent.width
            topPadding: Tema.espacio1
            spacing: Tema.espacio2

            BotonHerramienta {
                objectName: "cambiarDesconectar"
                width: Math.min(implicitWidth, botones.width)
                enabled: !root.guardando
                text: "Desconectar de la empresa"
                onClicked: Sesion.desconectarEmpresa()
            }
            BotonHerramienta {
                objectName: "cambiarGuardar"
                width: Math.min(implicitWidth, botones.width)
                enabled: !root.guardando
                tipo: "primario"
                text: root.guardando ? "Guardando…" : "Guardar"
                onClicked: root.guardar()
            }
        }
    }
}
