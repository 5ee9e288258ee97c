pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The dashboards of the editor's base while none is open: the start buttons,
// then one row per dashboard. Every action is one call of the model; its
// refusals come back as the model's notice, which the editor shows above us.
Rectangle {
    id: raiz
    objectName: "listaDashboards"

    property var modelo: null
    readonly property var lista: raiz.modelo && raiz.modelo.dashboards ? raiz.modelo.dashboards : []
    readonly property bool conModelo: raiz.modelo !== null && raiz.modelo !== undefined
    readonly property string estado: raiz.conModelo && raiz.modelo.estado ? String(raiz.modelo.estado) : ""
    readonly property string mensaje: raiz.conModelo && raiz.modelo.mensaje ? String(raiz.modelo.mensaje) : ""
    // The dialogs, for the tests and the screenshot steps.
    readonly property alias dialogoBorrar: dialogoBorrar
    readonly property alias dialogoNuevo: dialogoNuevo
    readonly property alias asistente: asistente

    signal vsmCreado

    // What the row says of its publication, and in which colour.
    function etiquetaDe(d: var): var {
        const publicado = Number(d.publicadoVersion ?? 0) > 0;
        const pendiente = publicado && d.publicadoDeBorrador !== undefined && d.publicadoDeBorrador !== null
                          && Number(d.publicadoDeBorrador) !== Number(d.borradorVersion);
        if (pendiente)
            return { texto: "Cambios sin publicar", color: Tema.ambar };
        return publicado ? { texto: "Publicado", color: Tema.textoFuerte }
                         : { texto: "Sin publicar", color: Tema.textoTenue };
    }
    function abrir(id: var): void {
        if (raiz.conModelo)
            raiz.modelo.abrir(id);
    }

    color: Tema.fondo
    Component.onCompleted: {
        if (raiz.conModelo)
            raiz.modelo.refrescarLista();
    }

    Flickable {
        id: desliz
        anchors.fill: parent
        anchors.margins: Tema.rejilla * 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: columna.implicitHeight

        Column {
            id: columna
            width: Math.min(desliz.width, 1040)
            x: (desliz.width - width) / 2
            spacing: Tema.rejilla * 4

            Column {
                width: columna.width
                Text {
                    text: "Dashboards"
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTitulo2
                    font.bold: true
                }
                Text {
                    objectName: "baseListaDashboards"
                    width: columna.width
                    visible: raiz.conModelo
                    text: raiz.conModelo ? "Base: " + (raiz.modelo.nombreBase ?? "") : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Tema.textoTenue
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                }
            }

            InicioProgramacion {
                id: inicio
                width: columna.width
                modelo: raiz.modelo
                onNuevoVsm: asistente.open()
                onEnBlanco: dialogoNuevo.open()
                onAbrirPlantilla: nombre => {
                    if (raiz.conModelo)
                        raiz.modelo.abrirPlantilla(nombre);
                }
            }

            Text {
                objectName: "mensajeListaDashboards"
                width: columna.width
                visible: raiz.conModelo && raiz.estado !== "ok" && raiz.mensaje !== ""
                wrapMode: Text.WordWrap
                text: raiz.mensaje
                textFormat: Text.PlainText
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Text {
                objectName: "listaVaciaDashboards"
                width: columna.width
                topPadding: Tema.rejilla * 6
                visible: raiz.lista.length === 0 && raiz.conModelo && raiz.estado === "ok"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Todavía no hay dashboards. Crea uno, o inicia la Línea de práctica en el Laboratorio."
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }

            Repeater {
                model: raiz.lista

                Rectangle {
                    id: fila
                    required property var modelData
                    readonly property string nombre: String(fila.modelData.nombre ?? "")
                    readonly property var etiqueta: raiz.etiquetaDe(fila.modelData)

                    objectName: "dashboardEditable_" + fila.modelData.id
                    width: columna.width
                    height: 68
                    radius: Tema.radio
                    color: toqueFila.pressed ? Tema.panel2 : Tema.panel
                    border.width: Tema.borde
                    border.color: sobreFila.hovered ? Tema.gris : Tema.bordeSuave
                    activeFocusOnTab: true

                    Accessible.role: Accessible.Button
                    Accessible.name: "Abrir " + fila.nombre
                    Accessible.focusable: true
                    Accessible.onPressAction: raiz.abrir(fila.modelData.id)
                    Keys.onReturnPressed: raiz.abrir(fila.modelData.id)
                    Keys.onEnterPressed: raiz.abrir(fila.modelData.id)
                    Keys.onSpacePressed: raiz.abrir(fila.modelData.id)

                    Rectangle {
                        objectName: "aroFocoFila"
                        anchors.fill: parent
                        anchors.margins: -Tema.aroFoco
                        visible: fila.activeFocus
                        radius: Tema.radio + Tema.aroFoco
                        color: "transparent"
                        border.width: Tema.aroFoco
                        border.color: Tema.cian
                    }
                    HoverHandler {
                        id: sobreFila
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        id: toqueFila
                        onTapped: raiz.abrir(fila.modelData.id)
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Tema.rejilla * 5
                        anchors.rightMargin: Tema.rejilla * 5
                        spacing: Tema.rejilla * 4

                        Text {
                            objectName: "nombreFilaDashboard"
                            Layout.fillWidth: true
                            text: fila.nombre
                            // A person typed it.
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Tema.textoFuerte
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamTexto
                            font.bold: true
                        }
                        Text {
                            objectName: "estadoFilaDashboard"
                            text: fila.etiqueta.texto
                            color: fila.etiqueta.color
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamMinimo
                        }
                        BotonHerramienta {
                            objectName: "botonBorrarDashboard_" + fila.modelData.id
                            visible: raiz.conModelo && raiz.modelo.editable !== false
                            tipo: "peligro"
                            text: "Borrar"
                            Accessible.name: "Borrar " + fila.nombre
                            onClicked: dialogoBorrar.preguntar(fila.modelData)
                        }
                    }
                }
            }
        }
    }

    AsistenteVsm {
        id: asistente
        parent: Overlay.overlay
        anchors.centerIn: parent
        modelo: raiz.modelo
        onCreado: raiz.vsmCreado()
    }

    DialogoUlmavera {
        id: dialogoBorrar
        objectName: "dialogoBorrarDashboard"

        // What "Borrar" was pressed on, kept as it was then: the list may
        // change while the question is open.
        property var porBorrar: null

        function preguntar(d: var): void {
            dialogoBorrar.porBorrar = { id: d.id, nombre: String(d.nombre ?? "") };
            dialogoBorrar.open();
        }
        function confirmar(): void {
            const id = dialogoBorrar.porBorrar ? Number(dialogoBorrar.porBorrar.id) : 0;
            dialogoBorrar.close();
            if (id !== 0 && raiz.conModelo)
                raiz.modelo.borrarDashboard(id);
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        aviso: true
        title: "Borrar dashboard"
        // Given, not left to the kit's dialog, whose natural width loops
        // through the width it hands back to the body.
        width: 420 + leftPadding + rightPadding + 2 * Tema.aroFoco

        Column {
            width: parent.width
            spacing: Tema.rejilla * 4

            Text {
                objectName: "textoBorrarDashboard"
                width: parent.width
                text: dialogoBorrar.porBorrar ? "¿Borrar «" + dialogoBorrar.porBorrar.nombre
                                                + "»? Lo publicado también se quita." : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Row {
                anchors.right: parent.right
                spacing: Tema.rejilla * 2

                BotonHerramienta {
                    objectName: "botonCancelarBorrar"
                    text: "Cancelar"
                    onClicked: dialogoBorrar.close()
                }
                BotonHerramienta {
                    objectName: "botonConfirmarBorrar"
                    tipo: "peligro"
                    text: "Borrar"
                    onClicked: dialogoBorrar.confirmar()
                }
            }
        }
    }

    DialogoUlmavera {
        id: dialogoNuevo
        objectName: "dialogoNuevoDashboard"

        function crear(): void {
            const nombre = campoNombre.text.trim();
            if (nombre === "")
                return;
            if (raiz.conModelo)
                raiz.modelo.crear(nombre);
            dialogoNuevo.close();
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        title: "Nuevo dashboard"
        width: 380 + leftPadding + rightPadding + 2 * Tema.aroFoco
        onAboutToShow: campoNombre.text = ""
        onOpened: campoNombre.forceActiveFocus()

        Column {
            width: parent.width
            spacing: Tema.rejilla * 3

            Text {
                text: "Nombre"
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            CampoUlmavera {
                id: campoNombre
                objectName: "campoNombreDashboard"
                width: parent.width
                implicitWidth: 380
                placeholderText: "Por ejemplo, Overall del turno"
                Accessible.name: "Nombre del dashboard"
                onAccepted: dialogoNuevo.crear()
            }
            Row {
                anchors.right: parent.right
                spacing: Tema.rejilla * 2

                BotonHerramienta {
                    objectName: "botonCancelarDashboard"
                    text: "Cancelar"
                    onClicked: dialogoNuevo.close()
                }
                BotonHerramienta {
                    objectName: "botonCrearDashboard"
                    tipo: "primario"
                    text: "Crear"
                    onClicked: dialogoNuevo.crear()
                }
            }
        }
    }
}
