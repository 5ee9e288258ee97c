pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// "Subir manual": the file, the title and the machine, handed to the model;
// it waits for the model's answer and closes only on success or after its own
// cancel. It never reads the file: the worker checks it is a PDF. Names come
// from the base or the disk, so every one is plain text.
DialogoUlmavera {
    id: raiz
    objectName: "dialogoSubirManual"

    property var modelo: null
    property url archivo
    property alias titulo: campoTitulo.text
    property alias maquina: campoMaquina.text
    property bool esperando: false
    property bool cancelando: false
    property string error: ""

    readonly property string accion: raiz.texto(raiz.modelo ? raiz.modelo.accion : undefined)
    readonly property bool listo: !raiz.esperando && raiz.texto(raiz.archivo) !== ""
                                  && campoTitulo.text.trim() !== ""
    readonly property var maquinas: {
        const m = raiz.modelo ? raiz.modelo.maquinas : undefined;
        return m !== null && typeof m === "object" && typeof m.length === "number" ? m : [];
    }
    readonly property string textoAvance: raiz.accion === "terminando" ? "Terminando…"
        : raiz.accion === "subiendo" ? "Subiendo… " + Math.round(Number(raiz.modelo.avance) * 100) + " %"
        : "Subiendo…"

    function texto(x): string {
        return x === null || x === undefined ? "" : String(x);
    }

    function abrirLimpio(): void {
        raiz.archivo = "";
        campoTitulo.text = "";
        campoMaquina.text = "";
        raiz.esperando = false;
        raiz.cancelando = false;
        raiz.error = "";
        raiz.open();
        campoTitulo.forceActiveFocus();
    }

    function subir(): void {
        if (!raiz.listo || !raiz.modelo)
            return;
        raiz.error = "";
        // Before the call: the model may refuse at once, through the same
        // signal, and that answer must find the dialog waiting.
        raiz.esperando = true;
        raiz.modelo.subir(raiz.archivo, campoTitulo.text, campoMaquina.text);
    }

    function cancelar(): void {
        if (raiz.esperando && raiz.modelo && raiz.modelo.ocupado === true) {
            raiz.cancelando = true;
            raiz.modelo.cancelar();
            return;
        }
        raiz.esperando = false;
        raiz.cancelando = false;
        raiz.close();
    }

    // The last part of the URL, decoded. A name that is not UTF-8 does not
    // decode: it is shown as it stands rather than not at all.
    function nombreDe(u): string {
        const crudo = raiz.texto(u);
        let claro = crudo;
        try {
            claro = decodeURIComponent(crudo);
        } catch (e) {
            claro = crudo;
        }
        return claro.substring(claro.lastIndexOf("/") + 1);
    }

    // The chooser's answer; a title already typed stays.
    function archivoElegido(u): void {
        raiz.archivo = u;
        if (campoTitulo.text.trim() === "")
            campoTitulo.text = raiz.nombreDe(u).replace(/\.pdf$/i, "");
    }

    title: "Subir manual"
    closePolicy: Popup.NoAutoClose
    // Given, not left to the kit's dialog: its own natural width loops
    // through the width it hands back to the body.
    width: Math.max(contenido.implicitWidth + leftPadding + rightPadding + 2 * Tema.aroFoco,
                    Math.ceil(medidaTitulo.advanceWidth) + Tema.rejilla * 13)

    TextMetrics {
        id: medidaTitulo
        text: raiz.title
        font.family: Tema.letra
        font.pixelSize: Tema.tamTituloDialogo
        font.bold: true
    }

    Connections {
        target: raiz.modelo
        ignoreUnknownSignals: true

        function onResultadoSubida(bien: bool, texto: string): void {
            if (!raiz.esperando)
                return;
            raiz.esperando = false;
            if (bien || raiz.cancelando) {
                raiz.cancelando = false;
                raiz.close();
                return;
            }
            raiz.error = raiz.texto(texto);
        }
    }

    FileDialog {
        id: elegir
        objectName: "elegirArchivoManual"
        title: "Elige el manual en PDF"
        fileMode: FileDialog.OpenFile
        // Both cases: names are case-sensitive here, and "Manual.PDF" is a PDF.
        nameFilters: ["PDF (*.pdf *.PDF)"]
        onAccepted: raiz.archivoElegido(elegir.selectedFile)
    }

    // The natural width is counted here, from the parts that set it: the
    // layout's own would follow the width the dialog gives it back.
    Item {
        id: contenido
        width: parent.width
        implicitWidth: Math.max(botonElegir.implicitWidth + Tema.rejilla * 73, botonesSubir.implicitWidth,
                                etiquetaMaquina.implicitWidth, raiz.error !== "" ? Tema.rejilla * 100 : 0)
        implicitHeight: cuerpo.implicitHeight

        ColumnLayout {
            id: cuerpo
            width: parent.width
            spacing: Tema.rejilla * 3

            Text {
                text: "Archivo"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Tema.rejilla * 3

                BotonHerramienta {
                    id: botonElegir
                    objectName: "botonElegirArchivoManual"
                    text: "Elegir archivo…"
                    onClicked: elegir.open()
                }
                Text {
                    objectName: "archivoElegidoManual"
                    Layout.fillWidth: true
                    Layout.preferredWidth: Tema.rejilla * 70
                    Layout.alignment: Qt.AlignVCenter
                    readonly property bool vacio: raiz.texto(raiz.archivo) === ""
                    text: vacio ? "Ningún archivo elegido" : raiz.nombreDe(raiz.archivo)
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    color: vacio ? Tema.textoTenue : Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                }
            }
            Text {
                text: "Título"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            CampoUlmavera {
                id: campoTitulo
                objectName: "campoTituloManual"
                Layout.fillWidth: true
                placeholderText: "Por ejemplo: Manual de operación"
                onAccepted: raiz.subir()
            }
            Text {
                id: etiquetaMaquina
                text: "Máquina (puede quedar vacía)"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            CampoUlmavera {
                id: campoMaquina
                objectName: "campoMaquinaManual"
                Layout.fillWidth: true
                placeholderText: "Por ejemplo: Cortadora 1"
                onAccepted: raiz.subir()
            }
            // Only fills: the choices wrap, and a long list must not widen the dialog.
            Item {
                Layout.fillWidth: true
                implicitHeight: sugeridas.implicitHeight
                visible: raiz.maquinas.length > 0

                Flow {
                    id: sugeridas
                    objectName: "maquinasSugeridas"
                    width: parent.width
                    spacing: Tema.rejilla * 2

                    Repeater {
                        model: raiz.maquinas

                        // A bare button: the name comes from the base, and the kit's
                        // button would read it as markup.
                        AbstractButton {
                            id: sugerida

                            required property var modelData
                            readonly property string nombre: raiz.texto(sugerida.modelData)
                            readonly property bool elegida: campoMaquina.text === sugerida.nombre

                            objectName: "maquinaSugerida_" + sugerida.nombre
                            text: sugerida.nombre
                            Accessible.name: sugerida.nombre
                            hoverEnabled: true
                            padding: 0
                            implicitWidth: sugerida.implicitContentWidth + Tema.rejilla * 6
                            implicitHeight: Tema.altoBoton
                            onClicked: campoMaquina.text = sugerida.nombre

                            background: Rectangle {
                                radius: Tema.radio
                                color: sugerida.elegida ? Tema.acentoFondo : sugerida.hovered ? Tema.panel2 : Tema.panel
                                border.width: sugerida.visualFocus ? Tema.aroFoco : 1
                                border.color: sugerida.visualFocus ? Tema.cian
                                            : sugerida.elegida ? Tema.acento
                                            : Tema.bordeSuave
                            }
                            contentItem: Text {
                                text: sugerida.nombre
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                color: sugerida.elegida ? Tema.textoFuerte : Tema.texto
                                font.family: Tema.letra
                                font.pixelSize: Tema.tamMinimo
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "avanceSubirManual"
                Layout.fillWidth: true
                visible: raiz.esperando
                text: raiz.textoAvance
                textFormat: Text.PlainText
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            Text {
                objectName: "errorSubirManual"
                Layout.fillWidth: true
                Layout.preferredWidth: Tema.rejilla * 100
                visible: raiz.error !== ""
                text: raiz.error
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.rojo
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            Row {
                id: botonesSubir
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: Tema.rejilla * 2
                spacing: Tema.rejilla * 2

                BotonHerramienta {
                    objectName: "cancelarSubirManual"
                    text: "Cancelar"
                    visible: !(raiz.esperando && raiz.accion === "terminando")
                    onClicked: raiz.cancelar()
                }
                BotonHerramienta {
                    objectName: "confirmarSubirManual"
                    tipo: "primario"
                    text: "Subir"
                    enabled: raiz.listo
                    onClicked: raiz.subir()
                }
            }
        }
    }
}
