pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The connection form of Estructura: shown until a catalogue has arrived and
// while the person asks to change the connection. The fields show the
// connection in use; the password typed goes straight to the model and the
// field forgets it at once.
ColumnLayout {
    id: formulario

    required property var modelo
    required property EstadoEstructura estado
    property bool hayTablas: false

    readonly property var conexion: formulario.modelo ? formulario.modelo.conexion : ({})
    readonly property bool leyendo: !!formulario.modelo && formulario.modelo.leyendo
    readonly property bool pideContrasena: !!formulario.modelo && formulario.modelo.pideContrasena
    readonly property string mensaje: formulario.modelo ? formulario.modelo.mensaje : ""
    readonly property var campos: [servidor, puerto, base, usuario, contrasena]

    // The port typed, by the one rule of typed numbers. Empty, 0 or a text
    // without a single digit means the server's usual port; a number written
    // any other way ("5,432", "70000") is refused, never cut to another port.
    readonly property var lecturaPuerto: Numeros.entero(puerto.text, 0, 65535, "El puerto va de 1 a 65535.")
    readonly property bool puertoRechazado: formulario.lecturaPuerto.estado === "rechazado" && /[0-9]/.test(puerto.text)

    function puertoDe(texto: string): int {
        const lectura = Numeros.entero(texto, 0, 65535);
        return lectura.estado === "valido" && lectura.valor > 0 ? lectura.valor : 5432;
    }

    function entrar(): void {
        formulario.modelo.darContrasena(contrasena.text);
        contrasena.clear();
    }

    function conectarForm(): void {
        if (formulario.puertoRechazado) {
            puerto.forceActiveFocus();
            return;
        }
        formulario.estado.cambiandoConexion = false;
        formulario.modelo.conectar(servidor.text, formulario.puertoDe(puerto.text), base.text, usuario.text);
    }

    function enviar(): void {
        if (formulario.leyendo)
            return;
        if (formulario.pideContrasena)
            formulario.entrar();
        else
            formulario.conectarForm();
    }

    // Enter walks to the next field still to fill; with none left it sends.
    function alAceptar(desde: int): void {
        for (let i = desde + 1; i < formulario.campos.length; ++i) {
            const campo = formulario.campos[i];
            if (campo.visible && campo.text === "") {
                campo.forceActiveFocus();
                return;
            }
        }
        formulario.enviar();
    }

    width: 360
    spacing: Tema.espacio2

    Text {
        Layout.fillWidth: true
        text: "Estructura de la base"
        textFormat: Text.PlainText
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTitulo3
        font.bold: true
    }
    Text {
        Layout.fillWidth: true
        text: "Se ve el esquema de la base. Doble clic en una tabla para ver y editar sus datos."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
    CampoUlmavera {
        id: servidor
        objectName: "conexionServidor"
        Layout.fillWidth: true
        placeholderText: "Servidor"
        text: formulario.conexion.host ?? ""
        onAccepted: formulario.alAceptar(0)
    }
    CampoUlmavera {
        id: puerto
        objectName: "conexionPuerto"
        Layout.fillWidth: true
        placeholderText: "Puerto"
        text: formulario.conexion.puerto !== undefined ? String(formulario.conexion.puerto) : ""
        inputMethodHints: Qt.ImhDigitsOnly
        error: formulario.puertoRechazado
        onAccepted: formulario.alAceptar(1)
    }
    MensajeError {
        objectName: "errorPuerto"
        Layout.fillWidth: true
        texto: formulario.puertoRechazado ? formulario.lecturaPuerto.mensaje : ""
    }
    CampoUlmavera {
        id: base
        objectName: "conexionBase"
        Layout.fillWidth: true
        placeholderText: "Base"
        text: formulario.conexion.base ?? ""
        onAccepted: formulario.alAceptar(2)
    }
    CampoUlmavera {
        id: usuario
        objectName: "conexionUsuario"
        Layout.fillWidth: true
        placeholderText: "Usuario"
        text: formulario.conexion.usuario ?? ""
        onAccepted: formulario.alAceptar(3)
    }
    CampoUlmavera {
        id: contrasena
        objectName: "conexionContrasena"
        Layout.fillWidth: true
        visible: formulario.pideContrasena
        placeholderText: "Contraseña"
        echoMode: TextInput.Password
        error: formulario.mensaje !== ""
        onAccepted: formulario.alAceptar(4)
    }
    MensajeError {
        objectName: "errorConexion"
        Layout.fillWidth: true
        texto: formulario.mensaje
    }
    Text {
        objectName: "notaContrasena"
        Layout.fillWidth: true
        visible: formulario.pideContrasena
        text: "Solo se guarda mientras la app esté abierta"
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
    Row {
        Layout.alignment: Qt.AlignRight
        spacing: Tema.espacio2

        BotonHerramienta {
            objectName: "cancelarConexion"
            visible: formulario.hayTablas
            text: "Cancelar"
            onClicked: formulario.estado.cambiandoConexion = false
        }
        BotonHerramienta {
            objectName: "entrarEstructura"
            visible: formulario.pideContrasena
            enabled: !formulario.leyendo
            tipo: "primario"
            text: "Entrar"
            onClicked: formulario.entrar()
        }
        BotonHerramienta {
            objectName: "conectarEstructura"
            enabled: !formulario.leyendo
            tipo: formulario.pideContrasena ? "normal" : "primario"
            text: formulario.leyendo ? "Leyendo…" : "Conectar"
            onClicked: formulario.conectarForm()
        }
    }
}
