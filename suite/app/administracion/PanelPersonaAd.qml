pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The chosen person in the options panel: department, account and the three
// account actions, each asked first in the shared confirmation.
Flickable {
    id: raiz
    objectName: "panelPersona"

    // The options panel: its person, models and dialogs.
    required property var opciones

    readonly property var persona: raiz.opciones.persona
    readonly property var cuentas: raiz.opciones.cuentas
    readonly property bool conCuenta: !!raiz.persona && String(raiz.persona.usuario ?? "") !== ""
    readonly property var departamentos: raiz.cuentas ? Array.from(raiz.cuentas.departamentos ?? []) : []
    readonly property alias campoUsuario: usuario

    function nombre(): string {
        return raiz.persona ? String(raiz.persona.nombre ?? "") : "";
    }
    function usuarioGuardado(): string {
        return raiz.conCuenta ? String(raiz.persona.usuario) : "sin cuenta";
    }
    function departamento(): string {
        return raiz.persona ? String(raiz.persona.departamento ?? "") : "";
    }

    // Turned to lower case as it is typed, the cursor where it was.
    function enMinusculas(): void {
        const bajo = usuario.text.toLowerCase();
        if (bajo === usuario.text)
            return;
        const cursor = usuario.cursorPosition;
        usuario.text = bajo;
        usuario.cursorPosition = Math.min(cursor, bajo.length);
    }

    function pedirDepartamento(elegido: string): void {
        // The box shows what the base has until the base changes.
        combo.currentIndex = Qt.binding(() => raiz.departamentos.indexOf(raiz.departamento()));
        combo.currentIndex = raiz.departamentos.indexOf(raiz.departamento());
        const p = raiz.persona;
        if (!p || elegido === raiz.departamento())
            return;
        const id = Number(p.id);
        const cuentas = raiz.cuentas;
        raiz.opciones.confirmacion.abrir("¿Cambiar de departamento?", [
            { etiqueta: "Persona", valor: raiz.nombre() },
            { etiqueta: "Usuario", valor: raiz.usuarioGuardado() },
            { etiqueta: "Departamento ahora", valor: raiz.departamento() },
            { etiqueta: "Departamento nuevo", valor: elegido }
        ], "Cambiar", function () {
            cuentas.cambiarDepartamento(id, elegido);
        });
    }

    function mostrarClave(nombre: string, clave: string): void {
        if (clave === "")
            return;
        raiz.opciones.claveUnaVez.mostrar("Contraseña provisional de " + nombre,
                                          "Díctala ahora: no se vuelve a mostrar", clave,
                                          "La primera vez que entre, la Suite le pide cambiarla.");
    }

    function pedirCuenta(): void {
        const p = raiz.persona;
        if (!p)
            return;
        const id = Number(p.id);
        const nombre = raiz.nombre();
        const tecleado = usuario.text;
        const cuentas = raiz.cuentas;
        raiz.opciones.confirmacion.abrir("¿Dar cuenta a esta persona?", [
            { etiqueta: "Persona", valor: nombre },
            { etiqueta: "Usuario", valor: tecleado },
            { etiqueta: "Departamento", valor: raiz.departamento() }
        ], "Dar cuenta", function () {
            raiz.mostrarClave(nombre, cuentas.darCuenta(id, tecleado));
        });
    }

    function lineasCuenta(): var {
        return [
            { etiqueta: "Persona", valor: raiz.nombre() },
            { etiqueta: "Usuario", valor: raiz.usuarioGuardado() },
            { etiqueta: "Departamento", valor: raiz.departamento() }
        ];
    }

    function pedirProvisional(): void {
        const p = raiz.persona;
        if (!p)
            return;
        const id = Number(p.id);
        const nombre = raiz.nombre();
        const cuentas = raiz.cuentas;
        raiz.opciones.confirmacion.abrir("¿Dar una contraseña provisional nueva?", raiz.lineasCuenta(),
                                         "Dar contraseña", function () {
            raiz.mostrarClave(nombre, cuentas.nuevaProvisional(id));
        });
    }

    function pedirQuitar(): void {
        const p = raiz.persona;
        if (!p)
            return;
        const id = Number(p.id);
        const cuentas = raiz.cuentas;
        raiz.opciones.confirmacion.abrir("¿Quitar la cuenta?", raiz.lineasCuenta(), "Quitar cuenta", function () {
            cuentas.quitarCuenta(id);
        }, "La persona se queda en la lista, sin cuenta.");
    }

    contentWidth: width
    contentHeight: columna.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Connections {
        target: raiz.opciones.estado

        function onPersonaIdChanged(): void {
            usuario.text = "";
        }
    }

    Column {
        id: columna
        width: raiz.width
        spacing: Tema.espacio2

        Text {
            objectName: "nombrePersona"
            width: parent.width
            // The name comes from the base.
            text: raiz.persona ? raiz.nombre() : "Elige a una persona en la tabla"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
            font.bold: true
        }

        Column {
            width: parent.width
            spacing: Tema.espacio2
            visible: !!raiz.persona

            Text {
                objectName: "chico_departamento"
                text: "Departamento"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            ComboBox {
                id: combo
                objectName: "comboDepartamento"
                width: parent.width
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
                model: raiz.departamentos
                currentIndex: raiz.departamentos.indexOf(raiz.departamento())
                displayText: raiz.departamento()
                onActivated: indice => raiz.pedirDepartamento(raiz.departamentos[indice] ?? "")
            }
            Text {
                objectName: "chico_cuenta"
                text: "Cuenta"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }

            // Without an account.
            Column {
                width: parent.width
                spacing: Tema.espacio2
                visible: !raiz.conCuenta

                CampoUlmavera {
                    id: usuario
                    objectName: "campoUsuario"
                    width: parent.width
                    font.pixelSize: Tema.tamAtajo
                    placeholderText: "usuario (solo minúsculas)"
                    inputMethodHints: Qt.ImhPreferLowercase | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    onTextEdited: raiz.enMinusculas()
                }
                BotonHerramienta {
                    objectName: "darCuenta"
                    width: Math.min(implicitWidth, parent.width)
                    tipo: "primario"
                    text: "Dar cuenta"
                    enabled: usuario.text !== ""
                    onClicked: raiz.pedirCuenta()
                }
            }

            // With an account.
            Column {
                width: parent.width
                spacing: Tema.espacio2
                visible: raiz.conCuenta

                Text {
                    objectName: "chico_usuarioPersona"
                    width: parent.width
                    text: raiz.conCuenta ? "Usuario: " + raiz.persona.usuario
                                           + (raiz.persona.provisional ? " (todavía no estrena su contraseña)" : "")
                                         : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Tema.texto
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamAtajo
                }
                BotonHerramienta {
                    objectName: "nuevaProvisional"
                    width: Math.min(implicitWidth, parent.width)
                    text: "Nueva contraseña provisional"
                    onClicked: raiz.pedirProvisional()
                }
                BotonHerramienta {
                    objectName: "quitarCuenta"
                    width: Math.min(implicitWidth, parent.width)
                    text: "Quitar cuenta (la persona se queda)"
                    onClicked: raiz.pedirQuitar()
                }
            }
        }

        Text {
            objectName: "mensajeCuentas"
            width: parent.width
            visible: !!raiz.cuentas && raiz.cuentas.mensaje !== ""
            // The base's reasons may quote names.
            text: raiz.cuentas ? raiz.cuentas.mensaje : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: raiz.cuentas && raiz.cuentas.mensajeEsError ? Tema.ambar : Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
    }
}
