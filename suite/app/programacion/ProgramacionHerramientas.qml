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
    // its floor (or its own width, when shorter) before the bar stops
    // shrinking, and elides before Guardar and Publicar leave the screen.
    readonly property real anchoBase: !raiz.conSelector ? nombreBase.implicitWidth : 0
    readonly property real anchoNombre: raiz.abierto ? nombreDashboard.implicitWidth : 0
    readonly property real anchoColumna: raiz.anchoColumnaNombres(raiz.anchoBase, raiz.anchoNombre, raiz.anchoMaximoNombre)
    readonly property real anchoColumnaMinimo: raiz.anchoColumnaNombres(raiz.anchoBase, raiz.anchoNombre,
                                                                        raiz.anchoMinimoNombre)
    // The name column's width when the dashboard name may ask for up to
    // `tope`: the base's line (or whatever stands under the name) whole,
    // the name up to the cap.
    function anchoColumnaNombres(anchoBase: real, anchoNombre: real, tope: real): real {
        return Math.max(anchoBase, Math.min(tope, anchoNombre));
    }

    // Short of room, Guardar and Publicar stay on screen: the names and the
    // model's message first give up width, then the base buttons fold into
    // one line under the name, and then the bar takes its compact form: the
    // practice banner in short, the data time without its words (the
    // model's message, when a dashboard is open, follows it on that line)
    // and "← Lista" as its arrow.
    readonly property bool hayMensaje: raiz.modelo !== null && raiz.modelo !== undefined && raiz.modelo.estado !== "ok"
                                       && ValoresTablero.texto(raiz.modelo.mensaje) !== ""
    readonly property bool enPractica: raiz.modelo !== null && raiz.modelo !== undefined && raiz.modelo.practica === true
    readonly property bool hayHora: raiz.abierto && ValoresTablero.texto(raiz.modelo.horaDato) !== ""
    readonly property int anchoMinimoMensaje: 120
    readonly property real anchoMensaje: Math.min(360, mensaje.implicitWidth)
    readonly property real anchoMensajeMinimo: Math.min(raiz.anchoMensaje, raiz.anchoMinimoMensaje)
    readonly property real anchoEstadoLargo: Math.max(estado.implicitWidth, raiz.hayHora ? horaLarga.implicitWidth : 0)
    // In the compact form the time keeps its line whole; the model's
    // message, when a dashboard is open, follows it there, cut to what is
    // left but never to less than its first letters, and whole on hover.
    readonly property bool mensajeEnHora: raiz.hayMensaje && raiz.abierto
    readonly property real anchoMinimoMensajeCorto: Math.min(mensajeCorto.implicitWidth, 10 * Tema.rejilla)
    function anchoLineaCorta(anchoMensaje: real): real {
        const hora = raiz.hayHora ? Math.ceil(horaCorta.implicitWidth) : 0;
        if (!raiz.mensajeEnHora)
            return hora;
        return hora + (raiz.hayHora ? lineaCorta.spacing : 0) + Math.ceil(anchoMensaje);
    }
    readonly property real anchoEstadoCorto: Math.max(estado.implicitWidth,
                                                      raiz.anchoLineaCorta(raiz.anchoMinimoMensajeCorto))
    readonly property real anchoEstadoCortoPedido: Math.max(estado.implicitWidth,
                                                            raiz.anchoLineaCorta(Math.min(360, mensajeCorto.implicitWidth)))
    // What the compact bar has beyond its least width goes to the message,
    // up to its whole; the name keeps its least.
    readonly property real anchoEstadoCompacto: Math.min(raiz.anchoEstadoCortoPedido,
                                                         raiz.anchoEstadoCorto + Math.max(0, raiz.width - raiz.anchoMinimo))
    readonly property real anchoColumnaCorta: !raiz.conSelector ? raiz.anchoColumnaMinimo
        : raiz.anchoColumnaNombres(baseCorta.implicitWidth, raiz.anchoNombre, raiz.anchoMinimoNombre)
    // The row's width from the widths of the pieces that show, each given as
    // [shows, width].
    function anchoFila(piezas: var): real {
        const vistas = piezas.filter(p => p[0]);
        return vistas.reduce((a, p) => a + Math.ceil(p[1]), 0) + Math.max(0, vistas.length - 1) * fila.spacing;
    }
    readonly property real anchoLargo: raiz.anchoFila([
        [raiz.abierto, volverLargo.implicitWidth], [true, raiz.anchoColumna], [raiz.conSelector, selector.implicitWidth],
        [raiz.hayMensaje, raiz.anchoMensaje], [raiz.enPractica, letrero.implicitWidth],
        [raiz.abierto, raiz.anchoEstadoLargo], [raiz.abierto, guardar.implicitWidth], [raiz.abierto, botonPublicar.implicitWidth]])
    readonly property real anchoLargoMinimo: raiz.anchoLargo - (raiz.anchoColumna - raiz.anchoColumnaMinimo)
                                             - (raiz.hayMensaje ? raiz.anchoMensaje - raiz.anchoMensajeMinimo : 0)
    readonly property real anchoMinimo: raiz.anchoFila([
        [raiz.abierto, volverCorto.implicitWidth], [true, raiz.anchoColumnaCorta],
        [raiz.hayMensaje && !raiz.abierto, raiz.anchoMensajeMinimo], [raiz.enPractica, letreroCorto.implicitWidth],
        [raiz.abierto, raiz.anchoEstadoCorto], [raiz.abierto, guardar.implicitWidth], [raiz.abierto, botonPublicar.implicitWidth]])
    // The base buttons folded, the rest in full.
    readonly property real anchoMedioMinimo: raiz.anchoFila([
        [raiz.abierto, volverLargo.implicitWidth], [true, raiz.anchoColumnaCorta],
        [raiz.hayMensaje, raiz.anchoMensajeMinimo], [raiz.enPractica, letrero.implicitWidth],
        [raiz.abierto, raiz.anchoEstadoLargo], [raiz.abierto, guardar.implicitWidth], [raiz.abierto, botonPublicar.implicitWidth]])
    readonly property bool baseEnColumna: raiz.conSelector && raiz.width > 0 && raiz.width < raiz.anchoLargoMinimo - 0.5
    readonly property bool compacto: raiz.width > 0 && raiz.width < raiz.anchoMedioMinimo - 0.5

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

    implicitWidth: raiz.anchoLargo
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
            id: volverLargo
            objectName: "botonVolverDashboards"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.abierto && !raiz.compacto
            // Short, so that the main actions fit at 1280 px; the reader
            // hears the whole name.
            text: "← Lista"
            Accessible.name: "Lista de dashboards"
            onClicked: raiz.volver()
        }
        BotonHerramienta {
            id: volverCorto
            objectName: "botonVolverDashboardsCorto"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.abierto && raiz.compacto
            text: "←"
            Accessible.name: "Lista de dashboards"
            onClicked: raiz.volver()

            AyudaHerramienta {
                objectName: "ayudaVolverDashboardsCorto"
                text: "Lista de dashboards"
            }
        }

        Column {
            objectName: "nombresDashboard"
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredWidth: raiz.baseEnColumna ? Math.max(raiz.anchoColumna, raiz.anchoColumnaCorta) : raiz.anchoColumna
            Layout.minimumWidth: raiz.baseEnColumna ? raiz.anchoColumnaCorta : raiz.anchoColumnaMinimo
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
            SelectorBaseCorto {
                id: baseCorta
                objectName: "selectorBaseCortoProgramacion"
                visible: raiz.baseEnColumna
                bases: raiz.bases
                base: raiz.base
                onElegirBase: id => raiz.elegirBase(id)
            }
        }

        SelectorBases {
            id: selector
            prefijo: "Programacion"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.conSelector && !raiz.baseEnColumna
            bases: raiz.bases
            base: raiz.base
            onElegirBase: id => raiz.elegirBase(id)
        }

        Text {
            id: mensaje
            objectName: "mensajeEstadoDashboard"
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredWidth: raiz.anchoMensaje
            Layout.minimumWidth: raiz.anchoMensajeMinimo
            Layout.maximumWidth: raiz.anchoMensaje
            visible: raiz.hayMensaje && !(raiz.compacto && raiz.abierto)
            text: raiz.modelo ? ValoresTablero.texto(raiz.modelo.mensaje) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo

            HoverHandler {
                id: sobreMensaje
            }
            AyudaHerramienta {
                objectName: "ayudaMensajeDashboard"
                encima: sobreMensaje.hovered
                hace: mensaje.truncated
                text: mensaje.text
            }
        }

        LetreroPractica {
            id: letrero
            objectName: "letreroPracticaEditor"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.enPractica && !raiz.compacto
        }
        LetreroPracticaCorto {
            id: letreroCorto
            objectName: "letreroPracticaEditorCorto"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.enPractica && raiz.compacto
        }

        Column {
            objectName: "estadoYHoraDashboard"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: raiz.compacto ? raiz.anchoEstadoCompacto : raiz.anchoEstadoLargo
            Layout.minimumWidth: raiz.compacto ? raiz.anchoEstadoCompacto : raiz.anchoEstadoLargo
            visible: raiz.abierto
            spacing: Tema.espacioMinimo

            Text {
                id: estado
                objectName: "estadoDashboard"
                property bool textoEsencial: true
                text: raiz.textoEstado
                color: raiz.textoEstado === "Publicado" ? Tema.textoFuerte : Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
                font.bold: true
            }
            Text {
                id: horaLarga
                objectName: "horaDatoDashboard"
                visible: raiz.hayHora && !raiz.compacto
                text: "Dato de las " + (raiz.abierto ? ValoresTablero.texto(raiz.modelo.horaDato) : "")
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letraMono
                font.pixelSize: Tema.tamMinimo
            }
            // The compact form: the time alone, its words on hover; the
            // model's message (a lost connection) after it, cut to the
            // column, whole on hover.
            Row {
                id: lineaCorta
                width: parent.width
                visible: raiz.compacto && (raiz.hayHora || raiz.mensajeEnHora)
                spacing: Tema.espacio2

                Text {
                    id: horaCorta
                    objectName: "horaDatoDashboardCorta"
                    visible: raiz.hayHora
                    text: raiz.abierto ? ValoresTablero.texto(raiz.modelo.horaDato) : ""
                    textFormat: Text.PlainText
                    color: Tema.textoTenue
                    font.family: Tema.letraMono
                    font.pixelSize: Tema.tamMinimo
                    Accessible.name: horaLarga.text

                    HoverHandler {
                        id: sobreHora
                    }
                    AyudaHerramienta {
                        objectName: "ayudaHoraDashboardCorta"
                        encima: sobreHora.hovered
                        text: horaLarga.text
                    }
                }
                Text {
                    id: mensajeCorto
                    objectName: "mensajeEstadoDashboardCorto"
                    width: lineaCorta.width - (horaCorta.visible ? horaCorta.width + lineaCorta.spacing : 0)
                    visible: raiz.mensajeEnHora
                    text: mensaje.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Tema.ambar
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo

                    HoverHandler {
                        id: sobreMensajeCorto
                    }
                    AyudaHerramienta {
                        objectName: "ayudaMensajeDashboardCorto"
                        encima: sobreMensajeCorto.hovered
                        text: mensaje.text
                    }
                }
            }
        }

        BotonHerramienta {
            id: guardar
            objectName: "botonGuardarDashboard"
            // The bar's main actions: they never go behind its arrow.
            property bool accionPrincipal: true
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
            property bool accionPrincipal: true
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.abierto
            enabled: raiz.puedeEditar
            tipo: "primario"
            text: "Publicar"
            onClicked: raiz.publicar()

            // Why the page could not be published: opened by publicar(),
            // never by the pointer, and gone when its button goes.
            AyudaHerramienta {
                id: avisoPublicar
                objectName: "avisoPublicar"
                x: botonPublicar.width - avisoPublicar.width
                y: botonPublicar.height + 2 * Tema.rejilla
                timeout: 6000
                encima: false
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
