pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The tool bar of Programación → Dashboards: back to the list, the open
// dashboard's name and base (or a choice of base), the model's state, the
// practice banner, the publication state and Guardar / Publicar. It talks
// only to `modelo`; the office frame makes it anew with each section.
Item {
    id: raiz
    objectName: "programacionHerramientas"

    property var modelo: null
    property var bases: []
    property string base: ""

    signal elegirBase(string id)

    readonly property bool conSelector: selector.varias
    readonly property int anchoMaximoNombre: 360
    readonly property int anchoMinimoNombre: 120
    readonly property bool abierto: raiz.modelo !== null && raiz.modelo !== undefined && Number(raiz.modelo.abiertoId) !== 0
    readonly property bool puedeEditar: raiz.modelo !== null && raiz.modelo !== undefined && raiz.modelo.editable !== false
    readonly property bool sinPublicar: raiz.modelo !== null && raiz.modelo !== undefined && raiz.modelo.cambiosSinPublicar === true
    readonly property string textoEstado: !raiz.abierto ? ""
        : Number(raiz.modelo.publicadoVersion) === 0 ? "Sin publicar"
        : raiz.sinPublicar ? "Cambios sin publicar"
        : "Publicado"

    // The base name is never cut; the dashboard name gives up width down to
    // its floor before the bar stops shrinking.
    readonly property real anchoBase: !raiz.conSelector ? nombreBase.implicitWidth : 0
    readonly property real anchoNombre: raiz.abierto ? nombreDashboard.implicitWidth : 0
    readonly property real anchoColumna: Math.max(raiz.anchoBase, Math.min(raiz.anchoMaximoNombre, raiz.anchoNombre))
    // The dashboard's and the base's names elide before Guardar and Publicar
    // leave the screen.
    readonly property real anchoColumnaMinimo: Math.min(raiz.anchoMinimoNombre, Math.max(raiz.anchoBase, raiz.anchoNombre))
    readonly property real anchoMinimo: fila.implicitWidth - Math.max(0, raiz.anchoColumna - raiz.anchoColumnaMinimo)

    // A save asked for from the dialog: the list waits for its outcome.
    property bool esperandoGuardado: false
    property string errorGuardado: ""
    readonly property alias dialogoCambios: dialogo
    readonly property alias esperaGuardado: espera
    readonly property alias avisoPublicar: avisoPublicar

    function volver(): void {
        if (!raiz.modelo)
            return;
        if (raiz.modelo.hayCambios === true) {
            raiz.errorGuardado = "";
            dialogo.open();
        } else {
            raiz.modelo.cerrar();
        }
    }
    function publicar(): void {
        const motivo = ValoresTablero.texto(raiz.modelo.publicar());
        if (motivo === "")
            return;
        avisoPublicar.text = motivo;
        avisoPublicar.open();
    }
    function cancelarCambios(): void {
        dialogo.close();
    }
    function descartarCambios(): void {
        dialogo.close();
        const m = raiz.modelo;
        if (!m)
            return;
        m.descartar();
        m.cerrar();
    }
    // Closing at once would drop the edits unseen when the save fails (a
    // conflict, a lost connection, a refusal): the dashboard stays open
    // until the model confirms, as the office frame's guard does.
    function guardarCambios(): void {
        dialogo.close();
        const m = raiz.modelo;
        if (!m)
            return;
        m.guardar();
        if (m.hayCambios !== true) {
            m.cerrar();
            return;
        }
        raiz.esperandoGuardado = true;
        espera.restart();
    }
    function terminarEspera(): void {
        raiz.esperandoGuardado = false;
        espera.stop();
        if (raiz.modelo)
            raiz.modelo.cerrar();
    }
    // Saved, but edits made while the save was on its way are still
    // unsaved: no change of hayCambios will come, so the question comes
    // back now (the dashboard stays open) instead of a false "no answer".
    // While the model still has a save of these edits on its way, its own
    // outcome decides.
    function guardadoConCambios(): void {
        const m = raiz.modelo;
        if (!m || m.hayCambios !== true || m.ocupado === true)
            return;
        raiz.esperandoGuardado = false;
        espera.stop();
        raiz.errorGuardado = "";
        dialogo.open();
    }
    function fallaGuardado(motivo: string): void {
        raiz.esperandoGuardado = false;
        espera.stop();
        raiz.errorGuardado = motivo;
        dialogo.open();
    }

    implicitWidth: fila.implicitWidth
    implicitHeight: Tema.altoHerramientas

    // The model released or replaced: the question and any awaited save
    // were about a dashboard that is no longer here.
    onModeloChanged: {
        raiz.esperandoGuardado = false;
        espera.stop();
        raiz.errorGuardado = "";
        dialogo.close();
    }

    Connections {
        target: raiz.esperandoGuardado ? raiz.modelo : null
        ignoreUnknownSignals: true

        function onHayCambiosChanged(): void {
            if (!raiz.modelo || raiz.modelo.hayCambios !== true)
                raiz.terminarEspera();
        }
        function onAviso(texto: string, bien: bool): void {
            if (!bien)
                raiz.fallaGuardado(texto);
            else
                raiz.guardadoConCambios();
        }
    }
    Timer {
        id: espera
        objectName: "esperaGuardadoDashboard"
        interval: 10000
        onTriggered: raiz.fallaGuardado("No llegó la respuesta de la base.")
    }

    RowLayout {
        id: fila
        anchors.fill: parent
        spacing: 3 * Tema.rejilla

        BotonHerramienta {
            objectName: "botonVolverDashboards"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.abierto
            // Short, so that the main actions fit at 1280 px; the reader
            // hears the whole name.
            text: "← Lista"
            Accessible.name: "Lista de dashboards"
            onClicked: raiz.volver()
        }

        Column {
            objectName: "nombresDashboard"
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredWidth: raiz.anchoColumna
            Layout.minimumWidth: raiz.anchoColumnaMinimo
            spacing: Tema.espacioMinimo

            Text {
                id: nombreDashboard
                objectName: "nombreDashboard"
                width: parent.width
                visible: raiz.abierto
                text: raiz.abierto ? ValoresTablero.texto(raiz.modelo.nombre) : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
                font.bold: true
            }
            Text {
                id: nombreBase
                objectName: "nombreBaseDashboard"
                width: Math.min(implicitWidth, parent.width)
                visible: !raiz.conSelector
                elide: Text.ElideRight
                text: raiz.modelo ? ValoresTablero.texto(raiz.modelo.nombreBase) : ""
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
        }

        SelectorBases {
            id: selector
            prefijo: "Programacion"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.conSelector
            bases: raiz.bases
            base: raiz.base
            onElegirBase: id => raiz.elegirBase(id)
        }

        Text {
            objectName: "mensajeEstadoDashboard"
            Layout.alignment: Qt.AlignVCenter
            Layout.maximumWidth: 360
            visible: raiz.modelo !== null && raiz.modelo !== undefined && raiz.modelo.estado !== "ok"
                     && ValoresTablero.texto(raiz.modelo.mensaje) !== ""
            text: raiz.modelo ? ValoresTablero.texto(raiz.modelo.mensaje) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }

        LetreroPractica {
            objectName: "letreroPracticaEditor"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.modelo !== null && raiz.modelo !== undefined && raiz.modelo.practica === true
        }

        Column {
            objectName: "estadoYHoraDashboard"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.abierto
            spacing: Tema.espacioMinimo

            Text {
                objectName: "estadoDashboard"
                text: raiz.textoEstado
                color: raiz.textoEstado === "Publicado" ? Tema.textoFuerte : Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
                font.bold: true
            }
            Text {
                objectName: "horaDatoDashboard"
                visible: raiz.abierto && ValoresTablero.texto(raiz.modelo.horaDato) !== ""
                text: "Dato de las " + (raiz.abierto ? ValoresTablero.texto(raiz.modelo.horaDato) : "")
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letraMono
                font.pixelSize: Tema.tamMinimo
            }
        }

        BotonHerramienta {
            objectName: "botonGuardarDashboard"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.abierto
            enabled: raiz.puedeEditar && raiz.abierto && raiz.modelo.hayCambios === true
            estado: raiz.abierto && raiz.modelo.hayCambios === true ? "pendiente" : "normal"
            text: "Guardar"
            onClicked: raiz.modelo.guardar()
        }
        BotonHerramienta {
            id: botonPublicar
            objectName: "botonPublicarDashboard"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.abierto
            enabled: raiz.puedeEditar
            tipo: "primario"
            text: "Publicar"
            onClicked: raiz.publicar()

            ToolTip {
                id: avisoPublicar
                objectName: "avisoPublicar"
                x: botonPublicar.width - avisoPublicar.width
                y: botonPublicar.height + 2 * Tema.rejilla
                timeout: 6000
                palette: Tema.paleta
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo

                contentItem: Text {
                    text: avisoPublicar.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: avisoPublicar.font
                    color: avisoPublicar.palette.toolTipText
                }
            }
        }
    }

    DialogoUlmavera {
        id: dialogo
        objectName: "dialogoCambiosDashboard"

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420 + leftPadding + rightPadding + 2 * Tema.aroFoco
        modal: true
        aviso: true
        title: "Hay cambios sin guardar"

        Column {
            spacing: 4 * Tema.rejilla

            Text {
                width: 420
                text: "¿Guardar los cambios de este dashboard antes de volver a la lista?"
                wrapMode: Text.WordWrap
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Text {
                objectName: "errorCambiosDashboard"
                width: 420
                visible: raiz.errorGuardado !== ""
                text: "No se guardó: " + raiz.errorGuardado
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
                        objectName: "botonCancelarCambios"
                        text: "Cancelar"
                        onClicked: raiz.cancelarCambios()
                    }
                    BotonHerramienta {
                        objectName: "botonDescartarCambios"
                        tipo: "peligro"
                        text: "Descartar"
                        onClicked: raiz.descartarCambios()
                    }
                    BotonHerramienta {
                        objectName: "botonGuardarCambios"
                        tipo: "primario"
                        text: "Guardar"
                        onClicked: raiz.guardarCambios()
                    }
                }
            }
        }
    }
}
