import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The settings: the company base this PC connects to, and the theme. It keeps
// nothing between openings: each opening refills it from the session, and the
// password lives only in its field until the attempt ends.
DialogoUlmavera {
    id: raiz
    objectName: "dialogoAjustes"

    property bool conectando: false
    property var antesDeCambiarBase: function (accion) {
        accion();
    }
    readonly property bool datosCompletos: servidor.text.trim() !== "" && base.text.trim() !== ""
                                           && usuario.text.trim() !== ""
    readonly property int puertoPorOmision: 5432
    readonly property var modosTls: [
        { valor: "preferir", texto: "Preferir" },
        { valor: "exigir", texto: "Exigir (recomendado)" },
        { valor: "verificar", texto: "Verificar el certificado" }
    ]
    // The port typed, by the one rule of typed numbers. Empty, 0 or a text
    // without a single digit means the default port; a number written any
    // other way ("5,432", "70000", "54x") is refused, never cut to another port.
    readonly property var lecturaPuerto: Numeros.entero(puerto.text, 0, 65535, "El puerto va de 1 a 65535.")
    readonly property bool puertoRechazado: raiz.lecturaPuerto.estado === "rechazado" && /[0-9]/.test(puerto.text)
    readonly property int puertoElegido: raiz.lecturaPuerto.estado === "valido" && raiz.lecturaPuerto.valor > 0
                                         ? raiz.lecturaPuerto.valor : raiz.puertoPorOmision
    readonly property bool muestraError: Sesion.errorEmpresa !== "" && !raiz.conectando

    function llenar(): void {
        raiz.llenarCon(Sesion.datosEmpresa);
    }

    function llenarCon(d): void {
        servidor.text = d.host;
        puerto.text = d.puerto > 0 ? String(d.puerto) : "";
        base.text = d.base;
        usuario.text = d.usuario;
        // What is set is what the settings file holds, whether this PC has
        // connected with it or the plant wrote it: a file that names the
        // company's server shows its own encryption, as it shows its server
        // and port. Only a PC with no company in its file starts from the
        // recommended choice.
        const configurada = Sesion.empresaConfigurada || d.host !== "";
        const tls = configurada && d.tls !== "" ? d.tls : "exigir";
        let i = 0;
        for (let k = 0; k < raiz.modosTls.length; ++k) {
            if (raiz.modosTls[k].valor === tls)
                i = k;
        }
        cifrado.currentIndex = i;
        contrasena.text = "";
    }

    // A field or button that takes the focus is scrolled into view: in a
    // low window the body scrolls, and the focus must not land out of sight.
    function mostrar(item: Item): void {
        const vista = raiz.cuerpoDesplazable;
        const y = item.mapToItem(vista.contentItem, 0, 0).y;
        const fin = Math.max(0, vista.contentHeight - vista.height);
        if (y + item.height + Tema.aroFoco > vista.contentY + vista.height)
            vista.contentY = Math.min(fin, y + item.height + Tema.aroFoco - vista.height);
        else if (y - Tema.aroFoco < vista.contentY)
            vista.contentY = Math.max(0, y - Tema.aroFoco);
    }

    // Enter in a field: on to the next empty one, or connect when all are filled.
    function alAceptar(desde: int): void {
        const campos = [servidor, puerto, base, usuario, contrasena];
        for (let i = desde + 1; i < campos.length; ++i) {
            if (campos[i].text === "") {
                campos[i].forceActiveFocus();
                return;
            }
        }
        raiz.conectar();
    }

    function conectar(): void {
        if (raiz.conectando || !raiz.datosCompletos)
            return;
        if (raiz.puertoRechazado) {
            puerto.forceActiveFocus();
            return;
        }
        raiz.antesDeCambiarBase.call(null, function () {
            raiz.conectando = true;
            pausa.restart();
        });
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 480
    title: "Ajustes"
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: raiz.llenar()
    onOpened: {
        if (usuario.text === "")
            usuario.forceActiveFocus();
        else
            contrasena.forceActiveFocus();
    }
    onClosed: contrasena.text = ""

    Timer {
        id: pausa
        interval: 30
        onTriggered: {
            Sesion.conectarEmpresa(servidor.text, raiz.puertoElegido, base.text, usuario.text, contrasena.text,
                                   raiz.modosTls[cifrado.currentIndex].valor);
            contrasena.text = "";
            raiz.conectando = false;
            // The refusal is read under the password, also when the body scrolls.
            // Once the body has laid the line out.
            // qmllint disable type
            if (raiz.muestraError)
                Qt.callLater(raiz.mostrar, errorConexion);
            // qmllint enable type
        }
    }

    Column {
        width: parent.width
        spacing: Tema.espacio2

        Text {
            objectName: "chico_ajustesBase"
            text: "BASE DE LA EMPRESA"
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
            font.bold: true
        }
        Text {
            objectName: "ajustesEstado"
            width: parent.width
            text: Sesion.estadoEmpresa
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
            color: Sesion.empresaConectada ? Tema.verde : Sesion.avisoEmpresa ? Tema.ambar : Tema.textoTenue
        }
        EtiquetaAjuste { texto: "Servidor" }
        Item {
            width: parent.width
            height: servidor.implicitHeight

            CampoUlmavera {
                id: servidor
                objectName: "ajustesServidor"
                onActiveFocusChanged: if (activeFocus) raiz.mostrar(servidor)
                anchors.left: parent.left
                anchors.right: puerto.left
                anchors.rightMargin: Tema.espacio2
                enabled: !raiz.conectando
                placeholderText: "servidor.planta.local"
                onAccepted: raiz.alAceptar(0)
            }
            CampoUlmavera {
                id: puerto
                objectName: "ajustesPuerto"
                onActiveFocusChanged: if (activeFocus) raiz.mostrar(puerto)
                anchors.right: parent.right
                width: 28 * Tema.rejilla
                enabled: !raiz.conectando
                placeholderText: String(raiz.puertoPorOmision)
                inputMethodHints: Qt.ImhDigitsOnly
                error: raiz.puertoRechazado
                onAccepted: raiz.alAceptar(1)
            }
        }
        MensajeError {
            objectName: "ajustesErrorPuerto"
            width: parent.width
            texto: raiz.puertoRechazado ? raiz.lecturaPuerto.mensaje : ""
        }
        EtiquetaAjuste { texto: "Cifrado" }
        ComboBox {
            id: cifrado
            objectName: "ajustesCifrado"
            onActiveFocusChanged: if (activeFocus) raiz.mostrar(cifrado)
            width: parent.width
            enabled: !raiz.conectando
            palette: Tema.paleta
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
            model: raiz.modosTls
            textRole: "texto"
            valueRole: "valor"
            currentIndex: 1
        }
        EtiquetaAjuste { texto: "Base" }
        CampoUlmavera {
            id: base
            objectName: "ajustesBase"
            onActiveFocusChanged: if (activeFocus) raiz.mostrar(base)
            width: parent.width
            enabled: !raiz.conectando
            placeholderText: "ulmavera"
            onAccepted: raiz.alAceptar(2)
        }
        EtiquetaAjuste { texto: "Usuario" }
        CampoUlmavera {
            id: usuario
            objectName: "ajustesUsuario"
            onActiveFocusChanged: if (activeFocus) raiz.mostrar(usuario)
            width: parent.width
            enabled: !raiz.conectando
            placeholderText: "tu usuario de la empresa"
            onAccepted: raiz.alAceptar(3)
        }
        EtiquetaAjuste { texto: "Contraseña" }
        CampoUlmavera {
            id: contrasena
            objectName: "ajustesContrasena"
            onActiveFocusChanged: if (activeFocus) raiz.mostrar(contrasena)
            width: parent.width
            enabled: !raiz.conectando
            echoMode: TextInput.Password
            error: raiz.muestraError
            onAccepted: raiz.conectar()
        }
        MensajeError {
            id: errorConexion
            objectName: "ajustesError"
            width: parent.width
            texto: raiz.muestraError ? Sesion.errorEmpresa : ""
        }
        Text {
            objectName: "ajustesAvisoLlavero"
            width: parent.width
            visible: text !== ""
            text: Sesion.avisoLlavero
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
        Item {
            width: parent.width
            height: conectarBoton.height + Tema.espacio1

            BotonHerramienta {
                id: conectarBoton
                objectName: "ajustesConectar"
                onActiveFocusChanged: if (activeFocus) raiz.mostrar(conectarBoton)
                y: Tema.espacio1
                width: parent.width
                tipo: "primario"
                text: raiz.conectando ? "Conectando…" : "Conectar"
                enabled: !raiz.conectando && raiz.datosCompletos
                onClicked: raiz.conectar()
            }
        }
        BotonHerramienta {
            id: reintentar
            objectName: "ajustesReintentar"
            onActiveFocusChanged: if (activeFocus) raiz.mostrar(reintentar)
            width: parent.width
            visible: Sesion.estadoEmpresa.startsWith("Sin conexión con el servidor")
            enabled: !raiz.conectando
            text: "Reintentar"
            onClicked: Sesion.reintentarEmpresa()
        }
        BotonHerramienta {
            id: desconectar
            objectName: "ajustesDesconectar"
            onActiveFocusChanged: if (activeFocus) raiz.mostrar(desconectar)
            width: parent.width
            visible: Sesion.empresaConfigurada
            enabled: !raiz.conectando
            tipo: "peligro"
            text: "Desconectar de la empresa"
            onClicked: confirmar.open()
        }
    }

    // The appearance and "Cerrar" stay in view under the company's fields: in
    // a window too low for the whole dialog only those fields scroll, and the
    // way out and the themes never fall below the window's edge.
    footer: Item {
        implicitHeight: pie.implicitHeight + raiz.margen

        Column {
            id: pie
            x: raiz.margen
            width: parent.width - 2 * raiz.margen
            spacing: Tema.espacio2

            Rectangle {
                width: parent.width
                height: Tema.borde
                color: Tema.bordeSuave
            }
            Text {
                objectName: "chico_ajustesApariencia"
                topPadding: Tema.espacio4 - Tema.espacio2
                text: "APARIENCIA"
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamSeccion
                font.bold: true
            }
            Row {
                id: temas
                width: parent.width
                spacing: Tema.espacio2

                ButtonGroup {
                    id: grupoTemas
                }
                BotonHerramienta {
                    readonly property string tema: Tema.nombres[0]
                    objectName: "ajustesTema_" + tema
                    width: (temas.width - 3 * temas.spacing) / 4
                    text: Tema.titulos[0]
                    checkable: true
                    checked: Sesion.tema === tema
                    ButtonGroup.group: grupoTemas
                    onClicked: Sesion.tema = tema
                }
                BotonHerramienta {
                    readonly property string tema: Tema.nombres[1]
                    objectName: "ajustesTema_" + tema
                    width: (temas.width - 3 * temas.spacing) / 4
                    text: Tema.titulos[1]
                    checkable: true
                    checked: Sesion.tema === tema
                    ButtonGroup.group: grupoTemas
                    onClicked: Sesion.tema = tema
                }
                BotonHerramienta {
                    readonly property string tema: Tema.nombres[2]
                    objectName: "ajustesTema_" + tema
                    width: (temas.width - 3 * temas.spacing) / 4
                    text: Tema.titulos[2]
                    checkable: true
                    checked: Sesion.tema === tema
                    ButtonGroup.group: grupoTemas
                    onClicked: Sesion.tema = tema
                }
                BotonHerramienta {
                    readonly property string tema: Tema.nombres[3]
                    objectName: "ajustesTema_" + tema
                    width: (temas.width - 3 * temas.spacing) / 4
                    text: Tema.titulos[3]
                    checkable: true
                    checked: Sesion.tema === tema
                    ButtonGroup.group: grupoTemas
                    onClicked: Sesion.tema = tema
                }
            }
            Item {
                width: parent.width
                height: cerrar.implicitHeight

                BotonHerramienta {
                    id: cerrar
                    objectName: "ajustesCerrar"
                    anchors.right: parent.right
                    text: "Cerrar"
                    onClicked: raiz.close()
                }
            }
        }
    }

    DialogoUlmavera {
        id: confirmar
        objectName: "ajustesConfirmarDesconectar"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 300 + leftPadding + rightPadding + 2 * Tema.aroFoco
        aviso: true
        title: "Desconectar de la empresa"

        Column {
            spacing: Tema.espacio4

            Text {
                width: 300
                text: "¿Desconectar? Se borra la contraseña guardada en esta PC."
                wrapMode: Text.WordWrap
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Item {
                width: 300
                height: botonesConfirmar.height

                Row {
                    id: botonesConfirmar
                    anchors.right: parent.right
                    spacing: Tema.espacio2

                    BotonHerramienta {
                        objectName: "ajustesDesconectarNo"
                        text: "Cancelar"
                        onClicked: confirmar.close()
                    }
                    BotonHerramienta {
                        objectName: "ajustesDesconectarSi"
                        tipo: "peligro"
                        text: "Desconectar"
                        onClicked: {
                            confirmar.close();
                            raiz.antesDeCambiarBase.call(null, function () {
                                Sesion.desconectarEmpresa();
                            });
                        }
                    }
                }
            }
        }
    }
}
