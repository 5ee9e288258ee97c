pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The Laboratorio's tool bar: the simulations, save and undo, the interval
// mode, the time range, and the run. The message shows here only whole, in
// what the buttons leave; otherwise it moves to the content (`estado`'s
// `mensajeAparte`), which gives it a line of its own. In a narrow window the
// simulation's name shrinks first; with less room than the whole bar needs
// (a 1280 px window) "+ Nueva simulación", "Deshacer", the interval mode and
// "Otra corrida" fold into "Más ▾", so that "Guardar", the time range and
// the run stay on screen.
Item {
    id: raiz

    property var modelo: null
    // The section's canvas state, shared with the content.
    property var estado: null
    readonly property bool hayModelo: raiz.modelo !== null && raiz.modelo !== undefined
    readonly property bool corriendo: raiz.hayModelo && raiz.modelo.corriendo === true
    readonly property bool libre: raiz.hayModelo && !raiz.corriendo
    readonly property var simulaciones: raiz.hayModelo && raiz.modelo.simulaciones ? raiz.modelo.simulaciones : []

    // A popup cannot live in a loader here: the dialog is made when asked
    // for and destroys itself once closed.
    function abrirNueva(): void {
        const dialogo = fabricaNueva.createObject(raiz, { modelo: raiz.modelo }) as DialogoNuevaSimulacion;
        dialogo.abrir();
    }

    // The bar asks only for its compact form: whoever holds it gives it more,
    // and with room for the whole bar the secondary actions come back.
    readonly property bool compacto: raiz.width < raiz.anchoCompleto
    readonly property real anchoCompacto: raiz.anchoMinimoLista + guardar.implicitWidth + desde.Layout.preferredWidth
                                          + hasta.Layout.preferredWidth + empezar.implicitWidth + mas.implicitWidth
                                          + 5 * fila.spacing
    readonly property real anchoCompleto: raiz.anchoCompacto - mas.implicitWidth + medidaNueva.implicitWidth
                                          + deshacer.implicitWidth + raiz.anchoIntervalo + otra.implicitWidth
                                          + 3 * fila.spacing
    // The interval box's width when shown: a hidden box drops its arrow's
    // room, and the whole bar's width must not hang on whether it shows.
    readonly property real anchoIntervalo: Math.max(intervalo.implicitBackgroundWidth + intervalo.leftInset
                                                    + intervalo.rightInset,
                                                    intervalo.implicitContentWidth + 2 * Tema.espacio3
                                                    + (intervalo.indicator ? intervalo.indicator.width : 0)
                                                    + intervalo.spacing)
    readonly property real anchoMinimoLista: Math.min(lista.implicitWidth, 140)
    // The message shows in the bar only whole, beside the whole bar.
    readonly property bool mensajeCabe: !raiz.compacto
                                        && raiz.width >= raiz.anchoCompleto + fila.spacing + mensaje.implicitWidth

    implicitWidth: raiz.anchoCompacto

    readonly property string ayudaIntervalo: "Hora exacta de cada agente · o por horas, con el total de agentes de cada una"

    Binding {
        target: raiz.estado
        property: "mensajeAparte"
        value: !raiz.mensajeCabe
        when: raiz.estado !== null && raiz.estado !== undefined
    }
    implicitHeight: fila.implicitHeight

    // Everything at the combos' small letter.
    TextMetrics {
        id: medidaHora
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        text: "2026-11-16 08:00"
    }

    // The full label's width, whichever form shows.
    BotonHerramienta {
        id: medidaNueva
        visible: false
        font.pixelSize: Tema.tamMinimo
        text: "+ Nueva simulación"
    }

    RowLayout {
        id: fila
        anchors.fill: parent
        spacing: Tema.espacio2

        ComboBox {
            id: lista
            objectName: "simulaciones"
            model: raiz.simulaciones
            textRole: "nombre"
            valueRole: "id"
            enabled: raiz.libre
            currentIndex: {
                if (!raiz.hayModelo)
                    return -1;
                for (let i = 0; i < raiz.simulaciones.length; ++i) {
                    if (raiz.simulaciones[i].nombre === raiz.modelo.nombre)
                        return i;
                }
                return -1;
            }
            implicitContentWidthPolicy: ComboBox.WidestText
            // The name gives way first: it takes what the other controls leave.
            Layout.fillWidth: true
            Layout.minimumWidth: raiz.anchoMinimoLista
            Layout.preferredWidth: raiz.anchoMinimoLista
            Layout.maximumWidth: lista.implicitWidth
            onActivated: (i) => raiz.modelo.abrir(raiz.simulaciones[i].id)
        }
        BotonHerramienta {
            font.pixelSize: Tema.tamMinimo
            objectName: "nuevaSimulacion"
            visible: !raiz.compacto
            text: "+ Nueva simulación"
            enabled: raiz.libre
            onClicked: raiz.abrirNueva()
        }
        BotonHerramienta {
            id: guardar
            property bool accionPrincipal: true
            font.pixelSize: Tema.tamMinimo
            objectName: "guardarSimulacion"
            text: "Guardar"
            enabled: raiz.hayModelo && raiz.modelo.hayCambios === true
            onClicked: raiz.modelo.guardar()
        }
        BotonHerramienta {
            id: deshacer
            visible: !raiz.compacto
            font.pixelSize: Tema.tamMinimo
            objectName: "deshacerSimulacion"
            text: "Deshacer"
            enabled: raiz.libre
            onClicked: raiz.modelo.deshacer()
        }
        ComboBox {
            id: intervalo
            visible: !raiz.compacto
            objectName: "intervaloSimulacion"
            model: [{ texto: "Hora exacta", valor: "exacta" }, { texto: "Por horas", valor: "horas" }]
            textRole: "texto"
            valueRole: "valor"
            enabled: raiz.hayModelo
            currentIndex: raiz.hayModelo && raiz.modelo.intervalo === "horas" ? 1 : 0
            implicitContentWidthPolicy: ComboBox.WidestText
            hoverEnabled: true
            onActivated: (i) => raiz.modelo.intervalo = i === 1 ? "horas" : "exacta"

            AyudaHerramienta {
                objectName: "ayudaIntervaloSimulacion"
                text: raiz.ayudaIntervalo
            }
        }
        CampoUlmavera {
            id: desde
            property bool accionPrincipal: true
            objectName: "desdeSimulacion"
            // As wide as a whole time needs, at the bar's small letter.
            Layout.preferredWidth: Math.ceil(medidaHora.advanceWidth) + leftPadding + rightPadding + Tema.rejilla
            Layout.minimumWidth: Layout.preferredWidth
            font.pixelSize: Tema.tamMinimo
            placeholderText: "Desde"
            text: raiz.hayModelo ? raiz.modelo.desdeTexto : ""
            enabled: raiz.libre
            hoverEnabled: true
            onEditingFinished: raiz.modelo.setDesdeTexto(text)

            AyudaHerramienta {
                objectName: "ayudaDesdeSimulacion"
                text: "Desde (hora de la planta): 2026-11-16 08:00"
            }
        }
        CampoUlmavera {
            id: hasta
            property bool accionPrincipal: true
            objectName: "hastaSimulacion"
            // As wide as a whole time needs, at the bar's small letter.
            Layout.preferredWidth: Math.ceil(medidaHora.advanceWidth) + leftPadding + rightPadding + Tema.rejilla
            Layout.minimumWidth: Layout.preferredWidth
            font.pixelSize: Tema.tamMinimo
            placeholderText: "Hasta"
            text: raiz.hayModelo ? raiz.modelo.hastaTexto : ""
            enabled: raiz.libre
            hoverEnabled: true
            onEditingFinished: raiz.modelo.setHastaTexto(text)

            AyudaHerramienta {
                objectName: "ayudaHastaSimulacion"
                text: "Hasta (hora de la planta): 2026-11-16 16:00"
            }
        }
        MensajeSimulacion {
            id: mensaje
            objectName: "mensajeSimulacion"
            // Without room for it whole, the content shows the message in a
            // line of its own.
            visible: raiz.mensajeCabe
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            // Left with no room at all the text would not elide but run over the
            // time fields: it stays inside its box.
            clip: true
            modelo: raiz.modelo
        }
        BotonHerramienta {
            id: empezar
            property bool accionPrincipal: true
            font.pixelSize: Tema.tamMinimo
            objectName: "empezarSimulacion"
            tipo: "primario"
            text: raiz.corriendo ? "Detener" : "Empezar simulación"
            enabled: raiz.hayModelo
            onClicked: {
                if (raiz.corriendo)
                    raiz.modelo.detener();
                else
                    raiz.modelo.empezar();
            }
        }
        BotonHerramienta {
            id: otra
            visible: !raiz.compacto
            font.pixelSize: Tema.tamMinimo
            objectName: "otraCorrida"
            text: "Otra corrida"
            enabled: raiz.libre
            onClicked: raiz.modelo.otraCorrida()
        }
        BotonHerramienta {
            id: mas
            visible: raiz.compacto
            font.pixelSize: Tema.tamMinimo
            objectName: "masLaboratorio"
            text: "Más ▾"
            Accessible.name: "Más acciones: nueva simulación, deshacer, hora exacta o por horas, otra corrida"
            onClicked: menuMas.popup(mas, 0, mas.height)
        }
    }

    component AyudaIntervalo: AyudaHerramienta {
        id: ayuda

        required property MenuItem item

        herramienta: ayuda.item
        x: -ayuda.width - Tema.rejilla
        y: (ayuda.item.height - ayuda.height) / 2
        text: raiz.ayudaIntervalo
    }

    Menu {
        id: menuMas
        objectName: "menuMasLaboratorio"
        palette: Tema.paleta

        MenuItem {
            objectName: "nuevaMenuLaboratorio"
            text: "+ Nueva simulación"
            enabled: raiz.libre
            onTriggered: raiz.abrirNueva()
        }
        MenuItem {
            objectName: "deshacerMenuLaboratorio"
            text: "Deshacer"
            enabled: raiz.libre
            onTriggered: raiz.modelo.deshacer()
        }
        MenuSeparator {}
        // Folded into the menu, the interval mode keeps its tip, beside the
        // menu rather than over the next item.
        MenuItem {
            id: exacta
            objectName: "exactaMenuLaboratorio"
            text: "Hora exacta"
            hoverEnabled: true

            AyudaIntervalo {
                objectName: "ayudaExactaMenuLaboratorio"
                item: exacta
            }
            checkable: true
            checked: !raiz.hayModelo || raiz.modelo.intervalo !== "horas"
            enabled: raiz.hayModelo
            // The binding is kept: the model says which mode is on.
            onTriggered: {
                raiz.modelo.intervalo = "exacta";
                checked = Qt.binding(() => !raiz.hayModelo || raiz.modelo.intervalo !== "horas");
            }
        }
        MenuItem {
            id: horas
            objectName: "horasMenuLaboratorio"
            text: "Por horas"
            hoverEnabled: true

            AyudaIntervalo {
                objectName: "ayudaHorasMenuLaboratorio"
                item: horas
            }
            checkable: true
            checked: raiz.hayModelo && raiz.modelo.intervalo === "horas"
            enabled: raiz.hayModelo
            onTriggered: {
                raiz.modelo.intervalo = "horas";
                checked = Qt.binding(() => raiz.hayModelo && raiz.modelo.intervalo === "horas");
            }
        }
        MenuSeparator {}
        MenuItem {
            objectName: "otraMenuLaboratorio"
            text: "Otra corrida"
            enabled: raiz.libre
            onTriggered: raiz.modelo.otraCorrida()
        }
    }

    Component {
        id: fabricaNueva
        DialogoNuevaSimulacion {}
    }
}
