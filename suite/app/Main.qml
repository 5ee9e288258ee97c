import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The Suite's one main window: the start-up notice on top, the office frame
// below, and the two account dialogs of the start. Closing it asks first when
// the dashboard editor holds unsaved changes, and waits for a save under way.
Window {
    id: ventana
    objectName: "ventanaPrincipal"

    property bool cerrarSinPreguntar: false
    // The account dialogs are made the first time the session needs them.
    property DialogoCuentaLocal dialogoCuentaLocal: null
    property DialogoCambiarContrasena dialogoCambiarContrasena: null

    function pedirCuentaLocal(): void {
        if (!Sesion.pideCuentaLocal)
            return;
        const d = ventana.dialogoCuentaLocal;
        if (d && (d.descartado || d.opened))
            return;
        if (!d)
            ventana.dialogoCuentaLocal = fabricaCuentaLocal.createObject(ventana.contentItem) as DialogoCuentaLocal;
        ventana.dialogoCuentaLocal.open();
    }

    // It shows and hides itself with the session; it only has to exist.
    function hacerCambioContrasena(): void {
        if (Sesion.debeCambiarContrasena && !ventana.dialogoCambiarContrasena)
            ventana.dialogoCambiarContrasena = fabricaCambio.createObject(ventana.contentItem) as DialogoCambiarContrasena;
    }

    width: 1280
    height: 760
    minimumWidth: 1024
    minimumHeight: 600
    visibility: marco.tableroMaximizado ? Window.FullScreen : Window.Windowed
    visible: true
    title: "Ulmavera: Suite"
    color: Tema.fondo
    palette: Tema.paleta

    Component.onCompleted: {
        ventana.pedirCuentaLocal();
        ventana.hacerCambioContrasena();
    }
    onClosing: (cierre) => {
        if (!ventana.cerrarSinPreguntar && marco.editorConCambios) {
            cierre.accepted = false;
            marco.conAvisoDeCambios(function () {
                ventana.cerrarSinPreguntar = true;
                ventana.close();
            }, true);
            return;
        }
        // A save under way: the window says so and closes once it is written.
        if (!Sesion.pedirCierre())
            cierre.accepted = false;
    }

    Binding {
        target: Tema
        property: "nombre"
        value: Sesion.tema
    }

    AvisoEntrada {
        id: avisoEntrada
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }
    MarcoOficina {
        id: marco
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: avisoEntrada.bottom
        anchors.bottom: parent.bottom
    }
    // While the local server's programs run (creating, starting, restarting
    // it) the window keeps drawing but takes no input: this says why.
    Rectangle {
        objectName: "trabajoLocal"
        anchors.fill: parent
        visible: Sesion.trabajoLocal !== "" || Sesion.avisoCierre !== ""
        color: Qt.rgba(Tema.fondo.r, Tema.fondo.g, Tema.fondo.b, 0.85)

        Rectangle {
            anchors.centerIn: parent
            width: filaTrabajo.implicitWidth + 2 * Tema.espacio4
            height: filaTrabajo.implicitHeight + 2 * Tema.espacio4
            radius: Tema.radioGrande
            color: Tema.panel
            border.width: Tema.borde
            border.color: Tema.violeta

            Row {
                id: filaTrabajo
                anchors.centerIn: parent
                spacing: Tema.espacio3

                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    running: Sesion.trabajoLocal !== "" || Sesion.avisoCierre !== ""
                    implicitWidth: 40
                    implicitHeight: 40
                }
                Text {
                    objectName: "trabajoLocalTexto"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Sesion.avisoCierre !== "" ? Sesion.avisoCierre : Sesion.trabajoLocal
                    textFormat: Text.PlainText
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTexto
                }
            }
        }
    }
    Component {
        id: fabricaCuentaLocal
        DialogoCuentaLocal {}
    }
    Connections {
        target: Sesion

        function onAutenticadoChanged(): void {
            ventana.pedirCuentaLocal();
            ventana.hacerCambioContrasena();
        }
        function onCierreListo(): void {
            ventana.close();
        }
    }
    Component {
        id: fabricaCambio
        DialogoCambiarContrasena {}
    }
}
