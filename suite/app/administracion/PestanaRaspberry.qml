pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The Raspberry tab: the collector stations as cards, refreshed while the
// tab is seen, a Pi's key shown in place, new Pis and columns, and on the
// local base the switch that lets a Pi reach this PC. The key is held only
// in claveMostrada and only while it is shown; it is never written anywhere.
Rectangle {
    id: raiz
    objectName: "pestanaRaspberry"

    required property EstadoAd estado
    // The session's, unless a test hands its own.
    property var modelo: Sesion.raspberry
    property string base: Sesion.baseE
    property string estacionConClave: ""
    property string claveMostrada: ""
    // The stations, replaced only when the ids change: a heartbeat refresh
    // leaves the add-column box's choice and the cards alone, so a selection
    // in the key shown or the focus on a card's button survives it.
    property var estaciones: []

    readonly property var pis: raiz.modelo ? Array.from(raiz.modelo.pis ?? []) : []
    // The latest entry of each station, which its card reads.
    readonly property var porEstacion: {
        const mapa = {};
        for (const p of raiz.pis)
            mapa[String(p.estacion)] = p;
        return mapa;
    }
    readonly property alias confirmacion: confirmar
    readonly property alias temporizador: temporizador

    function ocultarClave(): void {
        raiz.estacionConClave = "";
        raiz.claveMostrada = "";
    }

    function tomarEstaciones(): void {
        const ids = raiz.pis.map(p => String(p.estacion));
        if (ids.join("|") !== raiz.estaciones.join("|"))
            raiz.estaciones = ids;
    }

    function releer(): void {
        if (raiz.visible && raiz.modelo)
            raiz.modelo.actualizar();
        raiz.tomarEstaciones();
    }

    function estadoDe(p: var): string {
        if (p && p.conectada)
            return "Conectada";
        const latido = p ? p.ultimoLatido : undefined;
        const cuando = latido === undefined || latido === null ? null : new Date(latido);
        if (!cuando || isNaN(cuando.getTime()))
            return "Sin señal todavía";
        const hoy = new Date();
        const mismoDia = cuando.getFullYear() === hoy.getFullYear() && cuando.getMonth() === hoy.getMonth()
                         && cuando.getDate() === hoy.getDate();
        return "Sin señal desde " + Qt.formatDateTime(cuando, mismoDia ? "HH:mm" : "dd/MM HH:mm");
    }

    function verClave(estacion: string): void {
        if (!raiz.modelo)
            return;
        const clave = String(raiz.modelo.verClave(estacion) ?? "");
        // Empty: the model's message says why.
        if (clave === "")
            return;
        raiz.claveMostrada = clave;
        raiz.estacionConClave = estacion;
    }

    function pedirCambioClave(estacion: string): void {
        confirmar.abrir("¿Cambiar la clave de la Pi de " + estacion + "?",
                        [{ etiqueta: "", valor: "La Pi deja de conectarse hasta que le pongas la clave nueva." }],
                        "Cambiar clave", () => {
                            raiz.ocultarClave();
                            if (raiz.modelo)
                                raiz.modelo.cambiarClave(estacion);
                        }, "La clave nueva queda en el llavero de esta PC: «Ver clave» la muestra.");
    }

    function crearPi(): void {
        if (raiz.modelo && raiz.modelo.crearPi(campoEstacion.text))
            campoEstacion.text = "";
    }

    function agregarColumna(): void {
        if (raiz.modelo && raiz.modelo.agregarColumna(piColumna.currentText, campoColumna.text.trim(),
                                                      tipoColumna.currentText))
            campoColumna.text = "";
    }

    function pedirRed(abrir: bool): void {
        confirmar.abrir(abrir ? "¿Dejar que una Pi se conecte a esta PC?" : "¿Cerrar la base local a la red?",
                        [{ etiqueta: "", valor: "Se reiniciará la base local. Se cerrarán las conexiones abiertas del Laboratorio (una simulación en marcha se detiene)." }],
                        abrir ? "Dejar entrar" : "Cerrar", () => Sesion.fijarPiPuedeConectarse(abrir),
                        abrir ? "Después tendrás que abrir el puerto en el firewall: el aviso de abajo dice cómo."
                              : "Si abriste el puerto en el firewall, ciérralo a mano.");
    }

    color: Tema.fondo
    Component.onCompleted: raiz.releer()
    onPisChanged: raiz.tomarEstaciones()
    onVisibleChanged: {
        if (!raiz.visible)
            raiz.ocultarClave();
        raiz.releer();
    }

    Connections {
        target: raiz.estado

        function onPestanaChanged(): void {
            raiz.ocultarClave();
        }
    }
    // Keeps the heartbeats current while someone looks at them. It rests
    // while the session restarts the local base: a read then would only find
    // the server away.
    Timer {
        id: temporizador
        objectName: "timerRaspberry"
        interval: 5000
        repeat: true
        running: raiz.visible && !!raiz.modelo && Sesion.trabajoLocal === ""
        onTriggered: raiz.modelo.actualizar()
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        anchors.margins: Tema.espacio3
        contentWidth: width
        contentHeight: columna.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: columna
            width: desplazable.width
            spacing: Tema.espacio2

            Text {
                text: "Raspberry"
                textFormat: Text.PlainText
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
                font.bold: true
            }
            // Why the list could not be read again, above the cards it left as
            // they were: the message under the forms lies past the tab's
            // edge once there are a few stations.
            Text {
                objectName: "avisoLecturaRaspberry"
                width: parent.width
                visible: !!raiz.modelo && raiz.modelo.mensajeDeLectura === true
                text: visible ? raiz.modelo.mensaje : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            Repeater {
                model: raiz.estaciones
                delegate: TarjetaPiAd {
                    id: tarjeta
                    width: columna.width
                    pestana: raiz
                    pi: raiz.porEstacion[tarjeta.modelData] ?? ({})
                }
            }
            Text {
                objectName: "leyendoPi"
                visible: !!raiz.modelo && raiz.modelo.leyendo === true
                text: "leyendo…"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Row {
                objectName: "vacioPi"
                visible: !!raiz.modelo && raiz.pis.length === 0 && raiz.modelo.leyendo !== true
                spacing: Tema.espacio3

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Todavía no hay Pi."
                    textFormat: Text.PlainText
                    color: Tema.textoTenue
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTexto
                }
                BotonHerramienta {
                    objectName: "vacioCrearPi"
                    text: "Crear Pi"
                    onClicked: campoEstacion.forceActiveFocus()
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Tema.gris
            }
            Text {
                text: "Crear Pi"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            Row {
                spacing: Tema.espacio2

                TextField {
                    id: campoEstacion
                    objectName: "estacionNueva"
                    width: 260
                    placeholderText: "Estación (por ejemplo ATL-28)"
                }
                Button {
                    objectName: "crearPi"
                    text: "Crear Pi"
                    highlighted: true
                    enabled: campoEstacion.text.trim() !== ""
                    onClicked: raiz.crearPi()
                }
            }
            Text {
                text: "Agregar columna"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            // Narrow (the notices pinned open at 1280 px), the controls go
            // on to a second line instead of running past the tab's edge.
            Flow {
                width: parent.width
                spacing: Tema.espacio2

                ComboBox {
                    id: piColumna
                    objectName: "piColumna"
                    width: 200
                    model: raiz.estaciones
                }
                TextField {
                    id: campoColumna
                    objectName: "campoColumna"
                    width: 200
                    placeholderText: "nombre de la columna"
                }
                ComboBox {
                    id: tipoColumna
                    objectName: "tipoColumna"
                    width: 160
                    model: ["entero", "decimal", "booleano"]
                }
                Button {
                    objectName: "agregarColumna"
                    text: "Agregar columna"
                    enabled: piColumna.count > 0 && campoColumna.text.trim() !== ""
                    onClicked: raiz.agregarColumna()
                }
            }
            Text {
                objectName: "mensajeRaspberry"
                width: parent.width
                visible: text !== ""
                // The base's refusals may quote what was typed.
                text: raiz.modelo ? raiz.modelo.mensaje : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: raiz.modelo && raiz.modelo.mensajeEsError ? Tema.ambar : Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            RedLocalPi {
                width: parent.width
                visible: raiz.base === "local"
                pestana: raiz
            }
        }
    }

    DialogoConfirmarAd {
        id: confirmar
    }
}
